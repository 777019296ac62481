// The quiz as a learner plays it: a start slide, one slide at a time with Back, Submit and
// Next, feedback and branching after each answer, and a result slide. Everything is drawn on
// a clip of its own in the parent the wrapper movie gives.
import tessaly.player.Grading;
import tessaly.player.Progress;
import tessaly.player.Report;
import tessaly.player.QuizData;

class tessaly.player.QuizPlayer {
	var parent:MovieClip;
	var root:MovieClip;
	var page:MovieClip;
	var data:QuizData;
	var width:Number;
	var height:Number;
	var quizId:String;
	var reportTemplate:String;
	var userName:String;
	var userEmail:String;
	var userId:String;
	var current:Number;      // -1 the start slide, data.slides.length the result slide
	var history:Array;       // slides shown before the current one, for Back
	var responses:Array;     // per slide: the learner's response as the inputs hold it
	var grades:Array;        // per slide: the grade of the last submit, or undefined
	var tries:Array;         // per slide: submits made
	var orders:Array;        // per slide: the order its choices are shown in
	var tracing:Boolean;
	var listeners:Array;      // told of each slide, answer and the end (the LMS connector)
	var resumed:Object;       // a suspended attempt to go on with at start
	var learnerReport:Report;
	var reported:Boolean;      // the end was sent and told once

	static var HEADER:Number = 56;
	static var MARGIN:Number = 20;
	static var TEXT_COLOUR:Number = 0x1f2a38;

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
			startQuiz: function () { self.begin(); },
			addListener: function (listener) { self.listeners.push(listener); },
			resume: function (state) { self.resumed = Progress.restore(String(state), self.data.slides.length); },
			getScore: function () { return self.outcome(); },
			getQuizId: function () { return self.quizId; }
		};
	}

	function tell(event:String, a, b, c):Void {
		for (var i:Number = 0; i < listeners.length; i++) listeners[i][event](a, b, c);
	}

	function begin():Void {
		if (resumed == null || resumed == undefined) {
			showStart();
			return;
		}
		tries = resumed.tries;
		grades = resumed.grades;
		history = [-1];
		showSlide(resumed.current);
	}

	function note(line:String):Void {
		if (tracing) trace(line);
	}

	// ----- slides -----

	function showStart():Void {
		current = -1;
		history = [];
		newPage();
		var title:TextField = addText("title", "<b>" + QuizData.escapeHtml(data.title) + "</b>", MARGIN, HEADER + 40,
				width - 2 * MARGIN, 60, 26);
		var count:Number = gradedCount();
		addText("intro", "This quiz has " + data.slides.length + " slides" + (count > 0 ? ", " + count + " of them graded" : "") +
				". Press Start to begin.", MARGIN, HEADER + 110, width - 2 * MARGIN, 60, 16);
		addButton("start", "Start", width - MARGIN - 120, height - 50, 120, 34, function (p:QuizPlayer) { p.go(0, true); });
		note("slide start " + data.title);
	}

	function go(index:Number, remember:Boolean):Void {
		if (remember) history.push(current);
		if (index >= data.slides.length) showResult();
		else showSlide(index);
	}

	function showSlide(index:Number):Void {
		if (index != current) dropped = undefined;
		current = index;
		var slide:Object = data.slides[index];
		newPage();
		addText("progress", "Question " + (index + 1) + " of " + data.slides.length, width - MARGIN - 200, 16, 200, 24, 14,
				0xffffff, "right");
		var question:TextField = addText("question", slide.html, MARGIN, HEADER + 16, width - 2 * MARGIN, 80, 18);
		var y:Number = HEADER + 16 + Math.max(40, question.textHeight + 16);
		if (!slide.graded) {
			var body:String = slide.kind == "blankSlide" ? slide.description
					: "This kind of slide (" + slide.kind + ") cannot be played by this player.";
			addText("unsupported", body, MARGIN, y, width - 2 * MARGIN, 60, 15);
		} else {
			y = addInputs(slide, y);
			var feedback:TextField = addText("feedback", "", MARGIN, height - 120, width - 2 * MARGIN, 60, 15);
			showFeedback(slide);
			if (canSubmit(slide)) {
				addButton("submit", "Submit", (width - 120) / 2, height - 50, 120, 34, function (p:QuizPlayer) { p.submit(); });
			}
		}
		if (history.length > 0 && history[history.length - 1] >= 0) {
			addButton("back", "Back", MARGIN, height - 50, 120, 34, function (p:QuizPlayer) { p.back(); });
		}
		addButton("next", index + 1 < data.slides.length ? "Next" : "Finish", width - MARGIN - 120, height - 50, 120, 34,
				function (p:QuizPlayer) { p.next(); });
		note("slide " + (index + 1) + " " + slide.kind);
		tell("onSlide", index, Progress.save(index, tries, grades, data.slides.length));
	}

	function canSubmit(slide:Object):Boolean {
		var n:Number = tries[slide.index] == undefined ? 0 : tries[slide.index];
		var g = grades[slide.index];
		return n < slide.attempts && !(g != undefined && g.result == "correct");
	}

	function submit():Void {
		var slide:Object = data.slides[current];
		if (!canSubmit(slide)) return;
		// A typed answer is read as it stands when submitted.
		if (page.answer instanceof TextField) responses[current] = page.answer.text;
		tries[current] = (tries[current] == undefined ? 0 : tries[current]) + 1;
		var g:Object = Grading.grade(slide, responses[current]);
		grades[current] = g;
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

	// The slide the grade's branch names, else the next one.
	function following():Number {
		var slide:Object = data.slides[current];
		var g = grades[current];
		if (slide.branching && g != undefined) {
			var target = g.result == "correct" ? slide.correctBranch : g.result == "partial" ? slide.partialBranch
					: slide.incorrectBranch;
			var found:Number = slideById(target);
			if (found >= 0) return found;
		}
		return current + 1;
	}

	// A branch names a slide by its id, or by its number from 1.
	function slideById(target):Number {
		if (target == undefined || target == "") return -1;
		for (var i:Number = 0; i < data.slides.length; i++) if (data.slides[i].id == target) return i;
		var n:Number = Number(target);
		if (!isNaN(n) && n >= 1 && n <= data.slides.length && Math.floor(n) == n) return n - 1;
		return -1;
	}

	function next():Void {
		go(following(), true);
	}

	function back():Void {
		if (history.length == 0) return;
		var previous:Number = Number(history.pop());
		if (previous < 0) showStart();
		else showSlide(previous);
	}

	function gradedCount():Number {
		var n:Number = 0;
		for (var i:Number = 0; i < data.slides.length; i++) if (data.slides[i].graded) n++;
		return n;
	}

	function outcome():Object {
		var points:Number = 0, maxPoints:Number = 0;
		for (var i:Number = 0; i < data.slides.length; i++) {
			var slide:Object = data.slides[i];
			if (!slide.graded) continue;
			maxPoints += slide.points;
			if (grades[i] != undefined) points += grades[i].points;
		}
		return Grading.outcome(points, maxPoints, data.passValue, data.passUnit);
	}

	function showResult():Void {
		current = data.slides.length;
		newPage();
		var o:Object = outcome();
		var pass:String = data.passUnit == "point" ? data.passValue + " points" : data.passValue + "%";
		addText("resultTitle", "<b>Your result</b>", MARGIN, HEADER + 30, width - 2 * MARGIN, 40, 24);
		var lines:String = "Score: " + o.points + " of " + o.maxPoints + " points<br>" + "Percentage: " + o.percent + "%<br>" +
				"Passing score: " + pass + "<br>" + (o.passed ? "You passed." : "You did not pass.");
		addText("result", lines, MARGIN, HEADER + 80, width - 2 * MARGIN, 120, 18);
		var review:String = "";
		for (var i:Number = 0; i < data.slides.length; i++) {
			var slide:Object = data.slides[i];
			if (!slide.graded) continue;
			var g = grades[i];
			review += "Question " + (i + 1) + ": " + (g == undefined ? "not answered" : g.result + ", " + g.points + " of " +
					slide.points + " points") + "<br>";
		}
		addText("review", review, MARGIN, HEADER + 210, width - 2 * MARGIN, height - HEADER - 230, 14);
		note("result " + o.points + " " + o.maxPoints + " " + o.percent + " " + (o.passed ? "passed" : "failed"));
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
				passing: pass, result: o.passed ? "passed" : "failed", answers: Report.answers(data.slides, responses, grades)};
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

	// ----- inputs -----

	function addInputs(slide:Object, y:Number):Number {
		switch (slide.kind) {
		case "trueFalseQuestion":
		case "multipleChoiceQuestion":
		case "multipleResponseQuestion":
			return addChoices(slide, y);
		case "fillInTheBlankQuestion":
			return addTypeIn(slide, y);
		case "sequenceQuestion":
			return addSequence(slide, y);
		case "matchingQuestion":
			return addMatching(slide, y);
		case "multipleChoiceTextQuestion":
			return addChoiceText(slide, y);
		}
		return y;
	}

	function order(slide:Object):Array {
		if (orders[slide.index] == undefined) {
			var o:Array = [];
			for (var i:Number = 0; i < slide.choices.length; i++) o.push(i);
			if (slide.shuffle) {
				for (var j:Number = o.length - 1; j > 0; j--) {
					var k:Number = Math.floor(Math.random() * (j + 1));
					var t = o[j];
					o[j] = o[k];
					o[k] = t;
				}
			}
			orders[slide.index] = o;
		}
		return orders[slide.index];
	}

	function addChoices(slide:Object, y:Number):Number {
		var many:Boolean = slide.kind == "multipleResponseQuestion";
		var o:Array = order(slide);
		var r = responses[slide.index];
		for (var n:Number = 0; n < o.length; n++) {
			var i:Number = o[n];
			var on:Boolean = many ? (r != undefined && r[i] == true) : r == i;
			var row:MovieClip = page.createEmptyMovieClip("choice" + n, page.getNextHighestDepth());
			row._x = MARGIN;
			row._y = y;
			row.lineStyle(2, TEXT_COLOUR, 100);
			row.beginFill(on ? 0x2b5797 : 0xffffff, 100);
			if (many) drawRect(row, 2, 4, 16, 16);
			else drawCircle(row, 10, 12, 8);
			row.endFill();
			row.beginFill(0xffffff, 0);
			drawRect(row, 0, 0, width - 2 * MARGIN, 26);
			row.endFill();
			var label:TextField = row.createTextField("label", 1, 28, 2, width - 2 * MARGIN - 30, 24);
			styleField(label, 15, TEXT_COLOUR, "left");
			label.htmlText = slide.choices[i].html;
			bind(row, "choice" + (n + 1), this, many ? "toggle" : "choose", i);
			y += 32;
		}
		return y;
	}

	function choose(i:Number):Void {
		responses[current] = i;
		showSlide(current);
	}

	function toggle(i:Number):Void {
		if (responses[current] == undefined) responses[current] = [];
		responses[current][i] = responses[current][i] != true;
		showSlide(current);
	}

	// The items as shown, with Up and Down on each row. They start out of order: at random,
	// or turned by one place in the test build so that a driven learner knows the order.
	function addSequence(slide:Object, y:Number):Number {
		var n:Number = slide.choices.length;
		if (responses[slide.index] == undefined) {
			var o:Array = [];
			for (var i:Number = 0; i < n; i++) o.push((i + 1) % n);
			if (!tracing) {
				do {
					for (var j:Number = n - 1; j > 0; j--) {
						var k:Number = Math.floor(Math.random() * (j + 1));
						var t = o[j];
						o[j] = o[k];
						o[k] = t;
					}
				} while (n > 1 && Grading.sequence(slide, o) == 1);
			}
			responses[slide.index] = o;
		}
		var shown:Array = responses[slide.index];
		for (var p:Number = 0; p < n; p++) {
			var row:TextField = addText("item" + (p + 1), (p + 1) + ". " + slide.choices[shown[p]].html, MARGIN + 110, y + 4,
					width - 2 * MARGIN - 110, 24, 15);
			if (p > 0) addButton("up" + (p + 1), "Up", MARGIN, y, 50, 26, moveBy(p, -1));
			if (p + 1 < n) addButton("down" + (p + 1), "Down", MARGIN + 55, y, 50, 26, moveBy(p, 1));
			y += 32;
		}
		return y;
	}

	function moveBy(position:Number, step:Number):Function {
		return function (p:QuizPlayer) { p.swap(position, position + step); };
	}

	function swap(a:Number, b:Number):Void {
		var o:Array = responses[current];
		var t = o[a];
		o[a] = o[b];
		o[b] = t;
		showSlide(current);
	}

	// A drop-down per premise: its button opens the list of responses below it.
	function addMatching(slide:Object, y:Number):Number {
		if (responses[slide.index] == undefined) responses[slide.index] = [];
		var chosen:Array = responses[slide.index];
		var half:Number = (width - 2 * MARGIN) / 2;
		var open:Object = null;
		for (var i:Number = 0; i < slide.premises.length; i++) {
			addText("premise" + (i + 1), slide.premises[i].html, MARGIN, y + 4, half - 10, 24, 15);
			var label:String = chosen[i] == undefined ? "Choose..." : slide.responses[chosen[i]].html;
			addButton("select" + (i + 1), label, MARGIN + half, y, half, 26, openList(i));
			if (dropped == i) open = {premise: i, y: y + 28};
			y += 32;
		}
		if (open != null) {
			for (var r:Number = 0; r < slide.responses.length; r++) {
				addButton("option" + (r + 1), slide.responses[r].html, MARGIN + half, open.y + r * 28, half, 26,
						pick(open.premise, r));
			}
		}
		return y;
	}

	var dropped:Number;    // the drop-down that is open, by premise or blank

	// The text with a drop-down in place of each blank, laid out in lines.
	function addChoiceText(slide:Object, y:Number):Number {
		if (responses[slide.index] == undefined) responses[slide.index] = [];
		var chosen:Array = responses[slide.index];
		var x:Number = MARGIN;
		var open:Object = null;
		var limit:Number = width - MARGIN;
		for (var i:Number = 0; i < slide.pieces.length; i++) {
			var piece = slide.pieces[i];
			if (piece.blank == undefined) {
				var run:TextField = addText("text" + (i + 1), piece.html, x, y + 4, limit - x, 24, 15);
				run.wordWrap = false;
				run.autoSize = "left";
				if (x > MARGIN && x + run.textWidth > limit) {
					x = MARGIN;
					y += 32;
					run._x = x;
					run._y = y + 4;
				}
				x += run.textWidth + 8;
			} else {
				var w:Number = 150;
				if (x + w > limit) {
					x = MARGIN;
					y += 32;
				}
				var label:String = chosen[piece.blank] == undefined ? "Choose..." : piece.answers[chosen[piece.blank]];
				addButton("blank" + (piece.blank + 1), label, x, y, w, 26, openList(piece.blank));
				if (dropped == piece.blank) open = {piece: piece, x: x, y: y + 28};
				x += w + 8;
			}
		}
		if (open != null) {
			for (var r:Number = 0; r < open.piece.answers.length; r++) {
				addButton("option" + (r + 1), open.piece.answers[r], open.x, open.y + r * 28, 150, 26, pick(open.piece.blank, r));
			}
		}
		return y + 40;
	}

	function openList(premise:Number):Function {
		return function (p:QuizPlayer) {
			p.dropped = p.dropped == premise ? undefined : premise;
			p.showSlide(p.current);
		};
	}

	function pick(premise:Number, response:Number):Function {
		return function (p:QuizPlayer) {
			p.responses[p.current][premise] = response;
			p.dropped = undefined;
			p.showSlide(p.current);
		};
	}

	function addTypeIn(slide:Object, y:Number):Number {
		var field:TextField = page.createTextField("answer", page.getNextHighestDepth(), MARGIN, y, 300, 26);
		field.type = "input";
		field.border = true;
		field.background = true;
		field.backgroundColor = 0xffffff;
		styleField(field, 16, TEXT_COLOUR, "left");
		field.html = false;
		field.multiline = false;
		field.wordWrap = false;
		field.text = responses[slide.index] == undefined ? "" : responses[slide.index];
		var self:QuizPlayer = this;
		var index:Number = slide.index;
		field.onChanged = function (f:TextField) { self.responses[index] = f.text; };
		report("answer", field._x + 150, field._y + 13);
		return y + 36;
	}

	// ----- drawing -----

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
		addText("quizTitle", QuizData.escapeHtml(data.title), MARGIN, 14, width - 2 * MARGIN - 210, 30, 18, 0xffffff);
	}

	function styleField(field:TextField, size:Number, colour:Number, align:String):Void {
		var format:TextFormat = new TextFormat();
		format.font = "_sans";
		format.size = size;
		format.color = colour;
		format.align = align;
		field.setNewTextFormat(format);
		field.selectable = false;
	}

	function addText(name:String, html:String, x:Number, y:Number, w:Number, h:Number, size:Number, colour:Number,
			align:String):TextField {
		var field:TextField = page.createTextField(name, page.getNextHighestDepth(), x, y, w, h);
		field.html = true;
		field.multiline = true;
		field.wordWrap = true;
		styleField(field, size, colour == undefined ? TEXT_COLOUR : colour, align == undefined ? "left" : align);
		field.htmlText = html;
		if (field.textHeight + 4 > h) field._height = field.textHeight + 4;
		return field;
	}

	function addButton(name:String, label:String, x:Number, y:Number, w:Number, h:Number, action:Function):Void {
		var button:MovieClip = page.createEmptyMovieClip(name, page.getNextHighestDepth());
		button._x = x;
		button._y = y;
		var face:MovieClip = button.attachMovie("tessalySkinButton", "face", 0);
		if (face == undefined) {
			face = button.createEmptyMovieClip("face", 0);
			face.beginFill(0x2b5797, 100);
			drawRect(face, 0, 0, 100, 100);
			face.endFill();
		}
		face._width = w;
		face._height = h;
		var top:Number = Math.max(0, Math.round((h - 22) / 2));
		var text:TextField = button.createTextField("label", 1, 0, top, w, h - top);
		styleField(text, 15, 0xffffff, "center");
		text.html = true;
		text.htmlText = label;
		var self:QuizPlayer = this;
		button.onRelease = function () { action(self); };
		report(name, x + w / 2, y + h / 2);
	}

	// A row that calls the player's method with its value when clicked.
	function bind(clip:MovieClip, name:String, self:QuizPlayer, method:String, value):Void {
		clip.onRelease = function () { self[method](value); };
		report(name, clip._x + 10, clip._y + 12);
	}

	// Where a control lies on the stage, for the test build's driver.
	function report(name:String, x:Number, y:Number):Void {
		if (!tracing) return;
		var p:Object = {x: x, y: y};
		page.localToGlobal(p);
		trace("at " + name + " " + Math.round(p.x) + " " + Math.round(p.y));
	}

	static function drawRect(clip:MovieClip, x:Number, y:Number, w:Number, h:Number):Void {
		clip.moveTo(x, y);
		clip.lineTo(x + w, y);
		clip.lineTo(x + w, y + h);
		clip.lineTo(x, y + h);
		clip.lineTo(x, y);
	}

	static function drawCircle(clip:MovieClip, cx:Number, cy:Number, r:Number):Void {
		var k:Number = r * 0.4142;
		clip.moveTo(cx + r, cy);
		clip.curveTo(cx + r, cy + k, cx + r * 0.7071, cy + r * 0.7071);
		clip.curveTo(cx + k, cy + r, cx, cy + r);
		clip.curveTo(cx - k, cy + r, cx - r * 0.7071, cy + r * 0.7071);
		clip.curveTo(cx - r, cy + k, cx - r, cy);
		clip.curveTo(cx - r, cy - k, cx - r * 0.7071, cy - r * 0.7071);
		clip.curveTo(cx - k, cy - r, cx, cy - r);
		clip.curveTo(cx + k, cy - r, cx + r * 0.7071, cy - r * 0.7071);
		clip.curveTo(cx + r, cy - k, cx + r, cy);
	}
}
