// The data model names and value formats of each LMS version the connector talks to.
import tessaly.player.Grading;
import tessaly.player.Report;

class tessaly.player.LmsValues {
	static function names(version:String):Object {
		if (version == "2004") {
			return {learnerName: "cmi.learner_name", learnerId: "cmi.learner_id", entry: "cmi.entry",
					suspendData: "cmi.suspend_data", location: "cmi.location", exit: "cmi.exit",
					scoreRaw: "cmi.score.raw", scoreMin: "cmi.score.min", scoreMax: "cmi.score.max",
					sessionTime: "cmi.session_time"};
		}
		return {learnerName: "cmi.core.student_name", learnerId: "cmi.core.student_id", entry: "cmi.core.entry",
				suspendData: "cmi.suspend_data", location: "cmi.core.lesson_location", exit: "cmi.core.exit",
				scoreRaw: "cmi.core.score.raw", scoreMin: "cmi.core.score.min", scoreMax: "cmi.core.score.max",
				sessionTime: "cmi.core.session_time"};
	}

	// The statuses at the end: a pass reads "passed" when the package reports success, else
	// "completed"; a failure "failed" when it reports failure, else "incomplete". A survey has
	// nothing to pass or fail: it is completed.
	static function status(version:String, passed:Boolean, options:Number, survey:Boolean):Object {
		var success:Boolean = (options & 2) != 0;
		var failure:Boolean = (options & 1) != 0;
		var s:Object = {};
		if (version == "2004") {
			if (survey || passed) {
				s["cmi.completion_status"] = "completed";
				if (success && !survey) s["cmi.success_status"] = "passed";
			} else if (failure) {
				s["cmi.completion_status"] = "completed";
				s["cmi.success_status"] = "failed";
			} else {
				s["cmi.completion_status"] = "incomplete";
			}
		} else {
			s["cmi.core.lesson_status"] = survey ? "completed" : passed ? (success ? "passed" : "completed")
					: (failure ? "failed" : "incomplete");
		}
		return s;
	}

	// Session time: "HHHH:MM:SS" for SCORM 1.2, an ISO 8601 duration ("PT1H2M3S") for 2004.
	static function duration(version:String, seconds:Number):String {
		var h:Number = Math.floor(seconds / 3600);
		var m:Number = Math.floor(seconds / 60) % 60;
		var s:Number = seconds % 60;
		if (version == "2004") return "PT" + h + "H" + m + "M" + s + "S";
		return two(h) + ":" + two(m) + ":" + two(s);
	}

	static function two(n:Number):String {
		return (n < 10 ? "0" : "") + n;
	}

	// A choice's identifier: its number from 1. SCORM 1.2 takes one character, so past 9 the
	// letters follow.
	static function tag(version:String, index:Number):String {
		if (version == "1.2" && index >= 9 && index < 35) return String.fromCharCode(97 + index - 9);
		return String(index + 1);
	}

	// One answer as an interaction record: id, type, the learner's response in the version's
	// form, the result and a description.
	static function interaction(version:String, slide:Object, grade:Object, response):Object {
		var list:String = version == "1.2" ? "," : "[,]";
		var type:String = "other";
		var text:String = "";
		switch (slide.kind) {
		case "trueFalseQuestion":
			type = "true-false";
			text = response == 0 ? (version == "1.2" ? "t" : "true") : (version == "1.2" ? "f" : "false");
			break;
		case "multipleChoiceQuestion":
			type = "choice";
			text = response == undefined ? "" : tag(version, response);
			break;
		case "multipleResponseQuestion":
			type = "choice";
			text = ticked(version, slide, response).join(list);
			break;
		case "sequenceQuestion":
			type = "sequencing";
			text = sequence(version, response).join(list);
			break;
		case "matchingQuestion":
			type = "matching";
			text = pairs(version, slide, response).join(list);
			break;
		case "fillInTheBlankQuestion":
			type = "fill-in";
			text = response == undefined ? "" : String(response);
			break;
		case "numericQuestion":
			var n:Number = Grading.parseNumber(response);
			type = isNaN(n) ? "fill-in" : "numeric";
			text = isNaN(n) ? fillIn(version, response == undefined ? "" : response) : String(n);
			break;
		case "fillInTheBlankQuestionEx":
		case "multipleChoiceTextQuestion":
		case "wordBankQuestion":
			type = "fill-in";
			text = blankWords(version, slide, response).join(list);
			break;
		case "hotspotQuestion":
			// The marks on the picture, "x,y" each; SCORM 1.2 has no free type but performance.
			type = version == "1.2" ? "performance" : "other";
			var marks:Array = [];
			for (var m:Number = 0; response != undefined && m < response.length; m++) marks.push(response[m].x + "," + response[m].y);
			text = marks.join(" ");
			break;
		}
		var result:String = grade.result == "correct" ? "correct" : (version == "1.2" ? "wrong" : "incorrect");
		if (grade.result == "partial" && version != "1.2") result = "incorrect";
		return {id: interactionId(slide), type: type, response: text, result: result, description: Report.plain(slide.html)};
	}

	static function interactionId(slide:Object):String {
		return slide.id != "" ? slide.id : "q" + (slide.index + 1);
	}

	static function ticked(version:String, slide:Object, response):Array {
		var found:Array = [];
		for (var i:Number = 0; i < slide.choices.length; i++) if (response != undefined && response[i] == true) found.push(tag(version, i));
		return found;
	}

	static function sequence(version:String, response):Array {
		var order:Array = [];
		for (var j:Number = 0; response != undefined && j < response.length; j++) order.push(tag(version, response[j]));
		return order;
	}

	static function pairs(version:String, slide:Object, response):Array {
		var found:Array = [];
		for (var p:Number = 0; p < slide.premises.length; p++) {
			if (response != undefined && response[p] != undefined) {
				found.push(tag(version, p) + (version == "1.2" ? "." : "[.]") + tag(version, response[p]));
			}
		}
		return found;
	}

	// A survey answer as interaction records, typed by the answer's nature; a survey answer is
	// neither right nor wrong, so none has a result. A Likert scale gives one record per
	// statement rated. other: the text typed into a pick one's own answer.
	static function surveyInteractions(version:String, slide:Object, response, other:String):Array {
		var list:String = version == "1.2" ? "," : "[,]";
		var id:String = interactionId(slide);
		var description:String = Report.plain(slide.html);
		var one = function (type:String, text:String):Array {
			return [{id: id, type: type, response: text, description: description}];
		};
		switch (slide.kind) {
		case "yesNoQuestion":
		case "pickOneQuestion":
			if (slide.choices[response].typeIn && other != undefined && Grading.trim(other) != "") return one("fill-in", fillIn(version, other));
			return one("choice", tag(version, response));
		case "pickManyQuestion":
			return one("choice", ticked(version, slide, response).join(list));
		case "rankingQuestion":
			return one("sequencing", sequence(version, response).join(list));
		case "matchingSurveyQuestion":
			return one("matching", pairs(version, slide, response).join(list));
		case "numericSurveyQuestion":
			var n:Number = Grading.parseNumber(response);
			return isNaN(n) ? one("fill-in", fillIn(version, response)) : one("numeric", String(n));
		case "essayQuestion":
			// SCORM 1.2 has no long text: its fill-in holds 255 characters.
			if (version == "1.2") return one("fill-in", fillIn(version, response));
			return one("long-fill-in", String(response).substr(0, 4000));
		case "likertScaleQuestion":
			var rated:Array = [];
			for (var s:Number = 0; s < slide.statements.length; s++) {
				if (response[s] == undefined) continue;
				rated.push({id: id + "_" + (s + 1), type: "likert", response: tag(version, response[s]),
						description: slide.statements[s]});
			}
			return rated;
		case "whichWordQuestion":
		case "multipleChoiceTextSurveyQuestion":
		case "fillInTheBlankSurveyQuestion":
			return one("fill-in", blankWords(version, slide, response).join(list));
		}
		return one("fill-in", fillIn(version, response));
	}

	// The words the blanks were given, in the text's order: typed, picked from the blank's
	// answers or placed from the word bank.
	static function blankWords(version:String, slide:Object, response):Array {
		var words:Array = [];
		for (var i:Number = 0; i < slide.pieces.length; i++) {
			var piece = slide.pieces[i];
			if (piece.blank == undefined) continue;
			var r = response == undefined ? undefined : response[piece.blank];
			if (r == undefined) words.push("");
			else if (slide.form == "fillInTheBlankQuestionEx") words.push(fillIn(version, r));
			else if (slide.form == "wordBankQuestion") words.push(fillIn(version, slide.bank[r]));
			else words.push(fillIn(version, Report.plain(piece.answers[r])));
		}
		return words;
	}

	// Typed text as a fill-in response: 255 characters in SCORM 1.2, 250 in 2004.
	static function fillIn(version:String, text):String {
		return String(text).substr(0, version == "1.2" ? 255 : 250);
	}
}
