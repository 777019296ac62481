// The LMS connector: reports the quiz to the LMS through the package page's bridge (the
// global LmsBridge, called by ExternalInterface). On start it reads the learner and resumes a
// suspended attempt; on each slide it keeps the place to resume from; on each answer it records
// the interaction; at the end it sets the score, the statuses the package asks for and the
// session time, and commits and finishes.
import tessaly.player.LmsValues;

class tessaly.player.LmsConnector {
	var api:Object;
	var version:String;        // "1.2", "2004" or "aicc"
	var reportOptions:Number;  // 2: success as passed, else completed; 1: failure as failed, else incomplete
	var started:Number;
	var interactions:Number;
	var finished:Boolean;

	function LmsConnector(quizApi:Object) {
		api = quizApi;
		started = getTimer();
		interactions = 0;
		finished = false;
		if (!call("LmsBridge.isConnected")) return;
		version = String(call("LmsBridge.version"));
		var options = Number(call("LmsBridge.reportOptions"));
		reportOptions = isNaN(options) ? 3 : options;
		readLearner();
		var self:LmsConnector = this;
		api.addListener({
			onSlide: function (index:Number, state:String) { self.slideShown(index, state); },
			onAnswer: function (slide:Object, grade:Object, response, other) { self.answered(slide, grade, response, other); },
			onFinish: function (outcome:Object) { self.finish(outcome); }
		});
	}

	static function externalInterface():Object {
		return _global["flash"]["external"]["ExternalInterface"];
	}

	static function call(name:String, a, b) {
		var ei:Object = externalInterface();
		if (ei == undefined || !ei.available) return undefined;
		if (arguments.length > 2) return ei.call(name, a, b);
		if (arguments.length > 1) return ei.call(name, a);
		return ei.call(name);
	}

	function names():Object {
		return LmsValues.names(version);
	}

	// An empty string returned through ExternalInterface arrives as the text "null": the LMS
	// holds no value then.
	function getValue(name:String):String {
		var v = call("LmsBridge.getValue", name);
		return v == undefined || v == null || v == "null" ? "" : String(v);
	}

	function setValue(name:String, value):Void {
		call("LmsBridge.setValue", name, String(value));
	}

	function readLearner():Void {
		var n:Object = names();
		var learner:String = getValue(n.learnerName);
		var id:String = getValue(n.learnerId);
		if (learner != "") api.setUserName(learner);
		if (id != "") api.setUserId(id);
		// Interactions an earlier session recorded stay: new ones follow them.
		var count:Number = Number(getValue("cmi.interactions._count"));
		if (!isNaN(count) && count > 0) interactions = count;
		// A suspended attempt goes on where the learner left it.
		if (n.entry != undefined && getValue(n.entry) == "resume") {
			var state:String = getValue(n.suspendData);
			if (state != "") api.resume(state);
		}
	}

	// Every slide keeps the place and the answers so far: a learner who closes the page leaves
	// a suspended attempt.
	function slideShown(index:Number, state:String):Void {
		if (finished || version == "aicc") return;
		var n:Object = names();
		setValue(n.location, index + 1);
		setValue(n.suspendData, state);
		setValue(n.exit, "suspend");
		call("LmsBridge.commit");
	}

	// A graded answer is recorded with its result and weight; a survey answer with neither.
	// AICC takes the SCORM 1.2 names and forms, which its page sends over HACP.
	function answered(slide:Object, grade:Object, response, other):Void {
		if (finished) return;
		var form:String = version == "aicc" ? "1.2" : version;
		var records:Array = slide.survey ? LmsValues.surveyInteractions(form, slide, response, other)
				: [LmsValues.interaction(form, slide, grade, response)];
		for (var i:Number = 0; i < records.length; i++) {
			var record:Object = records[i];
			var prefix:String = "cmi.interactions." + interactions + ".";
			interactions++;
			setValue(prefix + "id", record.id);
			setValue(prefix + "type", record.type);
			setValue(prefix + (form == "1.2" ? "student_response" : "learner_response"), record.response);
			if (!slide.survey) {
				setValue(prefix + "result", record.result);
				setValue(prefix + "weighting", slide.points);
			}
			if (form != "1.2") setValue(prefix + "description", record.description);
		}
	}

	function finish(outcome:Object):Void {
		if (finished) return;
		var n:Object = names();
		// A survey has no score: a score of 0 out of 0 would read as a failure.
		if (!outcome.survey) {
			setValue(n.scoreRaw, outcome.points);
			setValue(n.scoreMin, 0);
			setValue(n.scoreMax, outcome.maxPoints);
			if (version == "2004") {
				setValue("cmi.score.scaled", outcome.maxPoints > 0 ? Math.round(outcome.points / outcome.maxPoints * 10000) / 10000 : 0);
			}
		}
		var status:Object = LmsValues.status(version, outcome.passed, reportOptions, outcome.survey == true);
		for (var name:String in status) setValue(name, status[name]);
		if (version != "aicc") {
			setValue(n.exit, version == "1.2" ? "" : "normal");
			setValue(n.suspendData, "");
			setValue(n.sessionTime, LmsValues.duration(version, Math.round((getTimer() - started) / 1000)));
		}
		call("LmsBridge.commit");
		finished = true;
		call("LmsBridge.finish");
	}
}
