// The data model names and value formats of each LMS version the connector talks to.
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
	// "completed"; a failure "failed" when it reports failure, else "incomplete".
	static function status(version:String, passed:Boolean, options:Number):Object {
		var success:Boolean = (options & 2) != 0;
		var failure:Boolean = (options & 1) != 0;
		var s:Object = {};
		if (version == "2004") {
			if (passed) {
				s["cmi.completion_status"] = "completed";
				if (success) s["cmi.success_status"] = "passed";
			} else if (failure) {
				s["cmi.completion_status"] = "completed";
				s["cmi.success_status"] = "failed";
			} else {
				s["cmi.completion_status"] = "incomplete";
			}
		} else {
			s["cmi.core.lesson_status"] = passed ? (success ? "passed" : "completed") : (failure ? "failed" : "incomplete");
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

	// One answer as an interaction record: id, type, the learner's response in the version's
	// form, the result and a description.
	static function interaction(version:String, slide:Object, grade:Object, response):Object {
		var list:String = version == "1.2" ? "," : "[,]";
		var pair:String = version == "1.2" ? "." : "[.]";
		var type:String = "other";
		var text:String = "";
		switch (slide.kind) {
		case "trueFalseQuestion":
			type = "true-false";
			text = response == 0 ? (version == "1.2" ? "t" : "true") : (version == "1.2" ? "f" : "false");
			break;
		case "multipleChoiceQuestion":
			type = "choice";
			text = response == undefined ? "" : String(response + 1);
			break;
		case "multipleResponseQuestion":
			type = "choice";
			var ticked:Array = [];
			for (var i:Number = 0; i < slide.choices.length; i++) if (response != undefined && response[i] == true) ticked.push(i + 1);
			text = ticked.join(list);
			break;
		case "sequenceQuestion":
			type = "sequencing";
			var order:Array = [];
			for (var j:Number = 0; response != undefined && j < response.length; j++) order.push(response[j] + 1);
			text = order.join(list);
			break;
		case "matchingQuestion":
			type = "matching";
			var pairs:Array = [];
			for (var p:Number = 0; p < slide.premises.length; p++) {
				if (response != undefined && response[p] != undefined) pairs.push((p + 1) + pair + (response[p] + 1));
			}
			text = pairs.join(list);
			break;
		case "fillInTheBlankQuestion":
			type = "fill-in";
			text = response == undefined ? "" : String(response);
			break;
		default:
			var parts:Array = [];
			if (response instanceof Array) {
				for (var k:Number = 0; k < response.length; k++) parts.push(response[k] == undefined ? "" : String(response[k] + 1));
			} else if (response != undefined) {
				parts.push(String(response));
			}
			text = parts.join(list);
		}
		var result:String = grade.result == "correct" ? "correct" : (version == "1.2" ? "wrong" : "incorrect");
		if (grade.result == "partial" && version != "1.2") result = "incorrect";
		return {id: slide.id != "" ? slide.id : "q" + (slide.index + 1), type: type, response: text, result: result,
				description: slide.html};
	}
}
