// The quiz as a learner plays it: a start slide, one slide at a time with Back, Submit and
// Next, feedback and branching after each answer, and a result slide. Everything is drawn on
// a clip of its own in the parent the wrapper movie gives.
import tessaly.player.Grading;
import tessaly.player.Progress;
import tessaly.player.Report;
import tessaly.player.QuizData;
import tessaly.player.SurveyInputs;

class tessaly.player.QuizPlayer extends SurveyInputs {
	var parent:MovieClip;
	var quizId:String;
	var reportTemplate:String;
	var userName:String;
	var userEmail:String;
	var userId:String;
	var history:Array;       // slides shown before the current one, for Back
	var grades:Array;        // per slide: the grade of the last submit, or undefined
	var tries:Array;         // per slide: submits made
	var startedAt:Number;    // getTimer() when the first slide was shown, with a time limit
	var clock;               // the interval that watches the time limit
	var timeIsUp:Boolean;
	var listeners:Array;      // told of each slide, answer and the end (the LMS connector)
	var resumed:Object;       // a suspended attempt to go on with at start
	var learnerReport:Report;
	var reported:Boolean;      // the end was sent and told once
	var recorded:Array;        // per survey slide: the answer last told to the listeners, as the report reads it
	var kept:Array;            // per slide: its answer as a suspended attempt keeps it

	function QuizPlayer(parent:MovieClip, xml:XML, width:Number, height:Number, quizId:String, autoSize:Boolean,
			reportTemplate:String) {
		this.parent = parent;
		this.width = width > 0 ? width : 720;
		this.height = height > 0 ? height : 540;
		this.quizId = quizId;
		this.reportTemplate = reportTemplate;
		tracing = _global.tessalyPlayerTrace == true;
		data = new QuizData(xml);
		learnerReport = new Report(xml, reportTemplate);
		current = -1;
		history = [];
		responses = [];
		grades = [];
		tries = [];
		orders = [];
		others = [];
		recorded = [];
		kept = [];
		listeners = [];
		if (autoSize) {
			Stage.scaleMode = "showAll";
		} else {
			Stage.scaleMode = "noScale";
			Stage.align = "TL";
		}
		root = parent.createEmptyMovieClip("tessalyQuiz", parent.getNextHighestDepth());
	}

	// What the wrapper movie and the generated code call.
	function api():Object {
		var self:QuizPlayer = this;
		return {
			setUserName: function (name) { self.userName = String(name); },
			setUserEmail: function (email) { self.userEmail = String(email); },
			setUserId: function (id) { self.userId = String(id); },
			startQuiz: function () { self.open(); },
			addListener: function (listener) { self.listeners.push(listener); },
			resume: function (state) { self.resumed = Progress.restore(String(state), self.data.count); },
			getScore: function () { return self.outcome(); },
			getQuizId: function () { return self.quizId; }
		};
	}

	function tell(event:String, a, b, c, d):Void {
		for (var i:Number = 0; i < listeners.length; i++) listeners[i][event](a, b, c, d);
	}

	// The start slide, or the slide a suspended attempt was left on.
	function open():Void {
		if (resumed == null || resumed == undefined) {
			showStart();
			return;
		}
		tries = resumed.tries;
		grades = resumed.grades;
		// The answers of the attempt are back: the graded ones as they were submitted, the survey
		// ones as they were told to the LMS.
		for (var i:Number = 0; i < data.count; i++) {
			var a = resumed.answers[i];
			if (a == undefined) continue;
			var slide:Object = slideAt(i);
			if (!(slide.survey || slide.graded)) continue;
			responses[i] = a.response;
			others[i] = a.other;
			if (slide.survey) recorded[i] = answerOf(slide);
			kept[i] = Progress.encode(a.response, a.other);
		}
		history = [-1];
		showSlide(resumed.current);
	}

	// ----- slides -----

	function showStart():Void {
		current = -1;
		history = [];
		newPage();
		// The quiz's font draws the title as it was embedded, bold or not.
		var own:Boolean = data.fonts.quizTitle != undefined;
		var title:TextField = addText("title", own ? QuizData.escapeHtml(data.title) : "<b>" + QuizData.escapeHtml(data.title) + "</b>",
				MARGIN, HEADER + 40, width - 2 * MARGIN, 60, 26);
		quizFont(title, "quizTitle");
		note("shown title " + title.text);
		var count:Number = data.gradedCount();
		addText("intro", "This quiz has " + data.count + " slides" + (count > 0 ? ", " + count + " of them graded" : "") +
				". Press Start to begin.", MARGIN, HEADER + 110, width - 2 * MARGIN, 60, 16);
		addButton("start", "Start", width - MARGIN - 120, height - 50, 120, 34, function (p:QuizPlayer) { p.begin(); });
		note("slide start " + data.title);
	}

	// The first slide, and the time limit's clock from now on.
	function begin():Void {
		if (data.timeLimit > 0 && startedAt == undefined) {
			startedAt = getTimer();
			var self:QuizPlayer = this;
			clock = setInterval(function () { self.tick(); }, 250);
		}
		go(0, true);
	}

	function secondsLeft():Number {
		return Math.max(0, data.timeLimit - Math.floor((getTimer() - startedAt) / 1000));
	}

	function tick():Void {
		var left:Number = secondsLeft();
		if (left <= 0) {
			timeIsUp = true;
			note("time up");
			showResult();
			return;
		}
		if (page.clock instanceof TextField) page.clock.text = clockText(left);
	}

	static function clockText(left:Number):String {
		var seconds:Number = left % 60;
		return "Time left " + Math.floor(left / 60) + ":" + (seconds < 10 ? "0" : "") + seconds;
	}

	function go(index:Number, remember:Boolean):Void {
		if (remember) history.push(current);
		if (index >= data.count) showResult();
		else showSlide(index);
	}

	function showSlide(index:Number):Void {
		if (index != current) {
			dropped = undefined;
			held = undefined;
		}
		current = index;
		var slide:Object = slideAt(index);
		newPage();
		shownChoices = undefined;
		addText("progress", "Question " + (index + 1) + " of " + data.count, width - MARGIN - 200, 16, 200, 24, 14,
				0xffffff, "right");
		note("progress " + page.progress.text);
		var question:TextField = addText("question", slide.html, MARGIN, HEADER + 16, width - 2 * MARGIN, 80, 18);
		// Rich text names its own fonts; the quiz's font is for plain text.
		if (!slide.rich) quizFont(question, "questionDirection");
		note("shown question " + (index + 1) + " " + question.text);
		var y:Number = HEADER + 16 + Math.max(40, question.textHeight + 16);
		y = addMedia(slide, y, index != shownMedia);
		shownMedia = index;
		if (slide.survey) {
			y = addOther(slide, addInputs(slide, y));
			addText("feedback", "", MARGIN, height - 120, width - 2 * MARGIN, 60, 15);
			// The answer's feedback stays while the answer it was given for does.
			if (slide.answerFeedback != "" && recorded[index] != undefined && recorded[index] == answerOf(slide)) {
				page.feedback.htmlText = slide.answerFeedback;
			}
		} else if (!slide.graded) {
			var body:String = slide.kind == "blankSlide" ? slide.description
					: "This kind of slide (" + slide.kind + ") cannot be played by this player.";
			addText("unsupported", body, MARGIN, y, width - 2 * MARGIN, 60, 15);
		} else {
			y = addInputs(slide, y);
			var feedback:TextField = addText("feedback", "", MARGIN, height - 120, width - 2 * MARGIN, 60, 15);
			showFeedback(slide);
			if (!data.submitAllAtOnce && canSubmit(slide)) {
				addButton("submit", "Submit", (width - 120) / 2, height - 50, 120, 34, function (p:QuizPlayer) { p.submit(); });
			}
		}
		if (history.length > 0 && history[history.length - 1] >= 0) {
			addButton("back", "Back", MARGIN, height - 50, 120, 34, function (p:QuizPlayer) { p.back(); });
		}
		addButton("next", index + 1 < data.count ? "Next" : "Finish", width - MARGIN - 120, height - 50, 120, 34,
				function (p:QuizPlayer) { p.next(); });
		note("slide " + (index + 1) + " " + slide.kind);
		// After the slide's line, so that the driver has every position of the drawing.
		if (shownChoices != undefined) note("shown choices " + (index + 1) + " " + shownChoices.join(" | "));
		// The place to resume from goes over every slide: worth writing only for a listener (the LMS).
		if (listeners.length > 0) tell("onSlide", index, Progress.save(index, tries, grades, data.count, kept));
	}

	function canSubmit(slide:Object):Boolean {
		var n:Number = tries[slide.index] == undefined ? 0 : tries[slide.index];
		var g = grades[slide.index];
		return n < slide.attempts && !(g != undefined && g.result == "correct");
	}

	function submit():Void {
		var slide:Object = slideAt(current);
		if (!canSubmit(slide)) return;
		readTyped(slide);
		if (!data.allowBlankAnswers && isBlank(slide, responses[current])) {
			refuseBlank();
			return;
		}
		tries[current] = (tries[current] == undefined ? 0 : tries[current]) + 1;
		var g:Object = Grading.grade(slide, responses[current]);
		grades[current] = g;
		kept[current] = Progress.encode(responses[current], others[current]);
		note("graded " + (current + 1) + " " + g.result + " " + g.points);
		tell("onAnswer", slide, g, responses[current]);
		showSlide(current);
	}

	function showFeedback(slide:Object):Void {
		var g = grades[slide.index];
		if (g == undefined) return;
		var text:String = g.result == "correct" ? slide.correctFeedback : g.result == "partial" ? slide.partialFeedback
				: slide.incorrectFeedback;
		if (text == "") text = g.result == "correct" ? "Correct." : g.result == "partial" ? "Partly correct." : "Incorrect.";
		if (g.result != "correct" && canSubmit(slide)) text += " You may try again.";
		page.feedback.htmlText = text;
	}

	// The slide the grade's branch names, or the answer's branch of an answered survey slide;
	// else the next one.
	function following():Number {
		var slide:Object = slideAt(current);
		var g = grades[current];
		var target;
		if (slide.branching && g != undefined) {
			target = g.result == "correct" ? slide.correctBranch : g.result == "partial" ? slide.partialBranch
					: slide.incorrectBranch;
		} else if (slide.branching && slide.survey && !isBlank(slide, responses[current])) {
			target = slide.answerBranch;
		}
		var found:Number = slideById(target);
		return found >= 0 ? found : current + 1;
	}

	function answerOf(slide:Object):String {
		return Report.answerText(slide, responses[slide.index], others[slide.index]);
	}

	// A survey answer is told to the listeners when the learner moves on with it, once while it
	// stays the same. Returns whether it was new.
	function recordSurvey(slide:Object):Boolean {
		if (isBlank(slide, responses[current])) return false;
		var answer:String = answerOf(slide);
		if (recorded[current] == answer) return false;
		recorded[current] = answer;
		kept[current] = Progress.encode(responses[current], others[current]);
		note("answered " + (current + 1) + " " + answer);
		tell("onAnswer", slide, undefined, responses[current], others[current]);
		return true;
	}

	// A branch names a slide by its id, or by its number from 1.
	function slideById(target):Number {
		if (target == undefined || target == "") return -1;
		for (var i:Number = 0; i < data.count; i++) if (data.idAt(i) == target) return i;
		var n:Number = Number(target);
		if (!isNaN(n) && n >= 1 && n <= data.count && Math.floor(n) == n) return n - 1;
		return -1;
	}

	// The slide again, saying what is missing.
	function refuseBlank():Void {
		showSlide(current);
		page.feedback.htmlText = "Please answer the question.";
		note("blank " + (current + 1) + " " + page.feedback.text);
	}

	// Whether the learner has given no answer yet.
	static function isBlank(slide:Object, response):Boolean {
		if (response == undefined) return true;
		if (typeof response == "string") return Grading.trim(response) == "";
		if (typeof response == "number") return false;
		if (slide.form == "sequenceQuestion") return false;
		for (var k in response) {
			var r = response[k];
			if (r != undefined && r !== false && !(typeof r == "string" && Grading.trim(r) == "")) return false;
		}
		return true;
	}

	function next():Void {
		var slide:Object = slideAt(current);
		readTyped(slide);
		if (slide.survey && !slide.skippable && !data.allowBlankAnswers && isBlank(slide, responses[current])) {
			refuseBlank();
			return;
		}
		// A new answer with feedback shows it first; Next then goes on.
		if (slide.survey && recordSurvey(slide) && slide.answerFeedback != "") {
			showSlide(current);
			note("feedback " + (current + 1) + " " + page.feedback.text);
			return;
		}
		keepUngraded(slide);
		if (slide.graded && !data.allowBlankAnswers) {
			var unanswered:Boolean = data.submitAllAtOnce ? isBlank(slide, responses[current]) : grades[current] == undefined;
			if (unanswered) {
				refuseBlank();
				return;
			}
		}
		go(following(), true);
	}

	// An answer graded at the end is kept as the learner leaves its slide either way.
	function keepUngraded(slide:Object):Void {
		if (!slide.graded || !data.submitAllAtOnce) return;
		kept[current] = isBlank(slide, responses[current]) ? undefined : Progress.encode(responses[current], others[current]);
	}

	function back():Void {
		if (history.length == 0) return;
		readTyped(slideAt(current));
		keepUngraded(slideAt(current));
		var previous:Number = Number(history.pop());
		if (previous < 0) showStart();
		else showSlide(previous);
	}

	function outcome():Object {
		var points:Number = 0;
		for (var i:Number = 0; i < data.count; i++) {
			if (grades[i] != undefined && data.brief(i).graded) points += grades[i].points;
		}
		var o:Object = Grading.outcome(points, data.maxPoints(), data.passValue, data.passUnit);
		o.survey = data.gradedCount() == 0;
		return o;
	}

	function showResult():Void {
		if (clock != undefined) {
			clearInterval(clock);
			clock = undefined;
		}
		// Answers given all at once are graded as the quiz ends; what the learner left blank earns nothing.
		if (data.submitAllAtOnce) {
			if (current >= 0 && current < data.count) readTyped(slideAt(current));
			// Only a slide shown can hold an answer.
			for (var s:Number = 0; s < data.count; s++) {
				if (responses[s] == undefined) continue;
				var answered:Object = slideAt(s);
				if (answered.graded && !isBlank(answered, responses[s])) grades[s] = Grading.grade(answered, responses[s]);
			}
		}
		current = data.count;
		newPage();
		var o:Object = outcome();
		var pass:String = data.passUnit == "point" ? data.passValue + " points" : data.passValue + "%";
		var survey:Boolean = data.gradedCount() == 0;
		var asked:Number = 0, answered:Number = 0;
		var review:String = "";
		for (var i:Number = 0; i < data.count; i++) {
			var slide:Object = data.brief(i);
			var g = grades[i];
			if (slide.survey) {
				var given:Boolean = !isBlank(slide, responses[i]);
				asked++;
				if (given) answered++;
				review += "Question " + (i + 1) + ": " + (given ? "answered" : "not answered") + "<br>";
			} else if (slide.graded) {
				review += "Question " + (i + 1) + ": " + (g == undefined ? "not answered" : g.result + ", " + g.points + " of " +
						slide.points + " points") + "<br>";
			}
		}
		// A survey gives no score: the learner is thanked and told what was answered.
		var lines:String = (timeIsUp ? "Time is up.<br>" : "") + (survey ? "Thank you for taking this survey.<br>You answered " +
				answered + " of " + asked + " questions." : "Score: " + o.points + " of " + o.maxPoints + " points<br>" + "Percentage: " +
				o.percent + "%<br>" + "Passing score: " + pass + "<br>" + (o.passed ? "You passed." : "You did not pass."));
		addText("resultTitle", survey ? "<b>Thank you</b>" : "<b>Your result</b>", MARGIN, HEADER + 30, width - 2 * MARGIN, 40, 24);
		addText("result", lines, MARGIN, HEADER + 80, width - 2 * MARGIN, 120, 18);
		addText("review", review, MARGIN, HEADER + 210, width - 2 * MARGIN, height - HEADER - 230, 14);
		if (survey) note("result survey " + answered + " " + asked);
		else note("result " + o.points + " " + o.maxPoints + " " + o.percent + " " + (o.passed ? "passed" : "failed"));
		note("result text " + page.result.text.split("\r").join(" | "));
		addButton("report", "Report", width - MARGIN - 120, height - 50, 120, 34, function (p:QuizPlayer) { p.showReport(); });
		// Back from the report shows the result again; the end is sent and told once.
		if (reported) return;
		reported = true;
		var facts:Object = reportFacts(o, pass);
		var sent:Number = learnerReport.send(learnerReport.fill(facts), facts, o.passed);
		if (sent > 0) note("report sent " + sent);
		tell("onFinish", o);
	}

	function reportFacts(o:Object, pass:String):Object {
		return {title: data.title, user: userName == undefined ? "" : userName, userEmail: userEmail == undefined ? "" : userEmail,
				userId: userId == undefined ? "" : userId, points: o.points, maxPoints: o.maxPoints, percent: o.percent,
				passing: pass, result: o.passed ? "passed" : "failed", survey: data.gradedCount() == 0, answers: Report.answers(briefs(), responses, grades, others)};
	}

	// Every slide as the report needs it: an answered slide was shown, so it is read.
	function briefs():Array {
		var all:Array = [];
		for (var i:Number = 0; i < data.count; i++) all.push(data.brief(i));
		return all;
	}

	// The filled report, as the learner reads it, with the way back to the result.
	function showReport():Void {
		var o:Object = outcome();
		var pass:String = data.passUnit == "point" ? data.passValue + " points" : data.passValue + "%";
		var filled:Object = learnerReport.fill(reportFacts(o, pass));
		newPage();
		addText("reportSubject", "<b>" + QuizData.escapeHtml(filled.subject) + "</b>", MARGIN, HEADER + 16, width - 2 * MARGIN, 30, 18);
		var body:TextField = page.createTextField("reportBody", page.getNextHighestDepth(), MARGIN, HEADER + 56, width - 2 * MARGIN,
				height - HEADER - 120);
		body.multiline = true;
		body.wordWrap = true;
		styleField(body, 14, TEXT_COLOUR, "left");
		body.text = filled.body;
		addButton("back", "Back", MARGIN, height - 50, 120, 34, function (p:QuizPlayer) { p.showResult(); });
		note("report subject " + filled.subject);
		note("report text " + body.text.split("\r").join("\n").split("\n").join(" | "));
	}

	function newPage():Void {
		if (page != undefined) page.removeMovieClip();
		page = root.createEmptyMovieClip("page", 1);
		var back:MovieClip = page.attachMovie("tessalySkinPage", "background", 0);
		if (back == undefined) {
			back = page.createEmptyMovieClip("background", 0);
			back.beginFill(0xf4f6fa, 100);
			drawRect(back, 0, 0, 100, 100);
			back.endFill();
		}
		back._width = width;
		back._height = height;
		var header:MovieClip = page.attachMovie("tessalySkinHeader", "header", 2);
		if (header == undefined) {
			header = page.createEmptyMovieClip("header", 2);
			header.beginFill(0x2b5797, 100);
			drawRect(header, 0, 0, 100, 100);
			header.endFill();
		}
		header._width = width;
		header._height = HEADER;
		quizFont(addText("quizTitle", QuizData.escapeHtml(data.title), MARGIN, 14, width - 2 * MARGIN - 340, 30, 18, 0xffffff),
				"quizTitle");
		if (clock != undefined) {
			addText("clock", clockText(secondsLeft()), width - MARGIN - 330, 16, 120, 24, 14, 0xffffff);
			note("clock " + page.clock.text);
		}
	}

}
