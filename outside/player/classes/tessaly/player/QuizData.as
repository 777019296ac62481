// The player quiz XML read into plain objects: the title, the passing score and the slides
// with what each kind needs for its inputs and its grading. A slide is read when it is first
// needed, so that a long quiz shows its start slide without reading every slide first.
class tessaly.player.QuizData {
	var title:String;
	var passValue:Number;
	var passUnit:String;
	var count:Number;           // the slides played
	var nodes:Array;            // their elements, in the order played
	var known:Array;            // by place: the slides read so far
	var briefs:Array;           // by place: what the result and the report need of a slide not read
	var assetNodes:Object;      // by id: the asset's element
	var assets:Object;          // by id, as read: {kind, src (the export name), width, height}
	var timeLimit:Number;       // seconds, 0 for none
	var submitAllAtOnce:Boolean;
	var allowBlankAnswers:Boolean;
	var fonts:Object;           // by text kind (quizTitle, questionDirection, answerText): the embedded font's asset
	var graded:Number;          // the graded slides, counted once
	var points:Number;          // the graded slides' points, added up once

	// Each survey kind and the kind whose inputs and answer text it shares.
	static var FORMS:Object = {yesNoQuestion: "multipleChoiceQuestion", pickOneQuestion: "multipleChoiceQuestion",
			pickManyQuestion: "multipleResponseQuestion", shortAnswerQuestion: "fillInTheBlankQuestion",
			numericSurveyQuestion: "fillInTheBlankQuestion", essayQuestion: "essay", rankingQuestion: "sequenceQuestion",
			matchingSurveyQuestion: "matchingQuestion", likertScaleQuestion: "likert",
			whichWordQuestion: "multipleChoiceTextQuestion", fillInTheBlankSurveyQuestion: "fillInTheBlankQuestionEx",
			multipleChoiceTextSurveyQuestion: "multipleChoiceTextQuestion"};

	function QuizData(xml:XML) {
		title = "";
		passValue = 80;
		passUnit = "percent";
		count = 0;
		nodes = [];
		known = [];
		briefs = [];
		assetNodes = {};
		assets = {};
		fonts = {};
		timeLimit = 0;
		submitAllAtOnce = false;
		allowBlankAnswers = true;
		var root:XMLNode = xml.firstChild;
		while (root != null && root.nodeType != 1) root = root.nextSibling;
		if (root == null) return;
		if (root.attributes.title != undefined) title = root.attributes.title;
		var settings:XMLNode = child(root, "settings");
		var quiz:XMLNode = child(settings, "quiz");
		var pass:XMLNode = child(quiz, "passingScore");
		if (pass != null) {
			passValue = Number(pass.attributes.value);
			passUnit = pass.attributes.unit == "point" ? "point" : "percent";
		}
		var limit:XMLNode = child(quiz, "timeLimit");
		if (limit != null && flag(limit.attributes.enabled, false)) timeLimit = Math.max(0, number(limit.attributes.value, 0));
		submitAllAtOnce = setting(quiz, "submitType") == "allAtOnce";
		allowBlankAnswers = flag(setting(quiz, "allowBlankAnswers"), true);
		// Only indexed here: a quiz may hold a picture a slide for a thousand slides.
		for (var a:XMLNode = child(root, "assets") == null ? null : child(root, "assets").firstChild; a != null; a = a.nextSibling) {
			if (a.nodeType == 1 && a.attributes.id != undefined) assetNodes[a.attributes.id] = a;
		}
		readFonts(child(quiz, "texts"));
		readFonts(child(child(settings, "skin_v6"), "texts"));
		var questions:XMLNode = child(root, "questions");
		var all:Array = [];
		for (var n:XMLNode = questions == null ? null : questions.firstChild; n != null; n = n.nextSibling) {
			if (n.nodeType == 1) all.push(n);
		}
		// The quiz may ask for its slides in random order, and for only some of them.
		if (flag(setting(quiz, "randomizeQuestions"), false)) {
			for (var j:Number = all.length - 1; j > 0; j--) {
				var k:Number = Math.floor(Math.random() * (j + 1));
				var t = all[j];
				all[j] = all[k];
				all[k] = t;
			}
		}
		count = all.length;
		if (!flag(setting(quiz, "showAllQuestions"), true)) {
			count = Math.min(count, Math.max(1, number(setting(quiz, "maxQuestionsCount"), count)));
		}
		nodes = all.slice(0, count);
	}

	// The asset of that id as the slides use it, or undefined when the quiz has none.
	function asset(id) {
		var found = assets[id];
		if (found != undefined || id == undefined) return found;
		var a:XMLNode = assetNodes[id];
		if (a == undefined) return undefined;
		found = {kind: localName(a), src: a.attributes.src, name: a.attributes.name,
				width: number(a.attributes.width, 0), height: number(a.attributes.height, 0),
				bold: flag(a.attributes.bold, false), italic: flag(a.attributes.italic, false)};
		assets[id] = found;
		return found;
	}

	// The slide's id, without reading the slide.
	function idAt(index:Number):String {
		var id = nodes[index].attributes.id;
		return id == undefined ? "" : id;
	}

	// The slide as read, or what the result and the report need of one never shown: its kind,
	// form, question text, id and points, and whether it is graded or a survey slide.
	function brief(index:Number):Object {
		if (known[index] != undefined) return known[index];
		if (briefs[index] == undefined) {
			var node:XMLNode = nodes[index];
			var kind:String = localName(node);
			var form = FORMS[kind];
			briefs[index] = {kind: kind, form: form == undefined ? kind : form, index: index, id: idAt(index),
					html: rangeHtml(child(node, "direction")), graded: Grading.isGradedKind(kind), survey: form != undefined,
					points: number(node.attributes.points, 10)};
		}
		return briefs[index];
	}

	function gradedCount():Number {
		if (graded == undefined) tally();
		return graded;
	}

	function maxPoints():Number {
		if (points == undefined) tally();
		return points;
	}

	// The graded slides and their points, in one pass over the slides' elements.
	function tally():Void {
		graded = 0;
		points = 0;
		var kinds:Object = Grading.GRADED;
		for (var i:Number = 0; i < count; i++) {
			var node:XMLNode = nodes[i];
			if (kinds[localName(node)] !== true) continue;
			graded++;
			points += number(node.attributes.points, 10);
		}
	}

	// The quiz's texts that name an embedded font; the font is known by the name it was embedded under.
	function readFonts(texts:XMLNode):Void {
		var list:Array = children(texts, "quizText");
		for (var i:Number = 0; i < list.length; i++) {
			var font = asset(list[i].attributes.fontId);
			if (font != undefined && font.kind == "font" && font.name != undefined) fonts[list[i].attributes.type] = font;
		}
	}

	// The first element child of that name, or null.
	static function child(node:XMLNode, name:String):XMLNode {
		if (node == null) return null;
		for (var c:XMLNode = node.firstChild; c != null; c = c.nextSibling) {
			if (c.nodeType == 1 && localName(c) == name) return c;
		}
		return null;
	}

	// The text of a settings element, undefined when the quiz leaves it out.
	static function setting(settings:XMLNode, name:String) {
		var node:XMLNode = child(settings, name);
		return node == null ? undefined : Grading.trim(text(node));
	}

	static function children(node:XMLNode, name:String):Array {
		var found:Array = [];
		if (node == null) return found;
		for (var c:XMLNode = node.firstChild; c != null; c = c.nextSibling) {
			if (c.nodeType == 1 && localName(c) == name) found.push(c);
		}
		return found;
	}

	// A prefixed document names its elements with the prefix; the player matches local names.
	static function localName(node:XMLNode):String {
		var name:String = node.nodeName;
		var colon:Number = name.indexOf(":");
		return colon < 0 ? name : name.substr(colon + 1);
	}

	static function text(node:XMLNode):String {
		if (node == null) return "";
		var s:String = "";
		for (var c:XMLNode = node.firstChild; c != null; c = c.nextSibling) {
			if (c.nodeType == 3) s += c.nodeValue;
		}
		return s;
	}

	// Text as a field's HTML: a range marked html keeps its markup, plain text is escaped.
	static function rangeHtml(node:XMLNode):String {
		if (node == null) return "";
		var s:String = text(node);
		return isHtml(node) ? s : escapeHtml(s);
	}

	static function isHtml(node:XMLNode):Boolean {
		return node != null && (node.attributes.html == "true" || node.attributes.html == "1");
	}

	static function escapeHtml(s:String):String {
		var out:String = "";
		for (var i:Number = 0; i < s.length; i++) {
			var ch:String = s.charAt(i);
			if (ch == "&") out += "&amp;";
			else if (ch == "<") out += "&lt;";
			else if (ch == ">") out += "&gt;";
			else out += ch;
		}
		return out;
	}

	static function flag(value, otherwise:Boolean):Boolean {
		if (value == undefined) return otherwise;
		return value == "true" || value == "1";
	}

	static function number(value, otherwise:Number):Number {
		if (value == undefined || value == "") return otherwise;
		var n:Number = Number(value);
		return isNaN(n) ? otherwise : n;
	}

	function readSlide(node:XMLNode, index:Number):Object {
		var a = node.attributes;
		var slide:Object = {};
		slide.kind = localName(node);
		slide.form = slide.kind;
		slide.node = node;
		slide.index = index;
		slide.id = a.id == undefined ? "" : a.id;
		slide.html = rangeHtml(child(node, "direction"));
		slide.rich = isHtml(child(node, "direction"));
		slide.graded = Grading.isGradedKind(slide.kind);
		slide.points = number(a.points, 10);
		slide.attempts = number(a.attempts, 1);
		if (slide.attempts < 1) slide.attempts = 1;
		slide.acceptCorrectOnly = flag(a.acceptCorrectAnswersOnly, false);
		slide.branching = flag(a.enableBranching, false);
		slide.correctBranch = a.correctAnswerBranching;
		slide.incorrectBranch = a.incorrectAnswerBranching;
		slide.partialBranch = a.partialAnswerBranching;
		slide.answerBranch = a.answerBranching;
		slide.correctFeedback = rangeHtml(child(node, "correctAnswerFeedback"));
		slide.incorrectFeedback = rangeHtml(child(node, "incorrectAnswerFeedback"));
		slide.partialFeedback = rangeHtml(child(node, "partialAnswerFeedback"));
		slide.description = rangeHtml(child(node, "description"));
		slide.imageId = a.imageId;
		slide.soundId = a.soundId;
		slide.videoId = a.videoId;
		slide.flashId = a.flashId;
		slide.equationId = a.equationId;
		var answers:XMLNode = child(node, "answers");
		slide.shuffle = answers != null && flag(answers.attributes.shuffle, false);
		slide.choices = [];
		var list:Array = children(answers, "answer");
		var correctIndex:Number = answers == null ? -1 : number(answers.attributes.correctAnswerIndex, -1);
		for (var i:Number = 0; i < list.length; i++) {
			var an = list[i].attributes;
			var correct:Boolean;
			if (slide.kind == "multipleResponseQuestion") correct = flag(an.correct, false);
			else correct = i == correctIndex || (flag(answers.attributes.multipleCorrect, false) && flag(an.correct, false));
			slide.choices.push({html: escapeHtml(text(list[i])), value: text(list[i]), correct: correct,
					points: number(an.points, -1), percents: number(an.percents, -1), imageId: an.imageId,
					equationId: an.equationId});
		}
		if (slide.kind == "matchingQuestion") readMatching(node, slide);
		if (slide.kind == "multipleChoiceTextQuestion") readChoiceText(node, slide);
		if (slide.kind == "fillInTheBlankQuestionEx") readBlanks(node, slide);
		if (slide.kind == "wordBankQuestion") readWordBank(node, slide);
		if (slide.kind == "numericQuestion") readConditions(answers, slide);
		if (slide.kind == "hotspotQuestion") readHotAreas(child(node, "hotAreas"), slide);
		return slide;
	}

	// Premises and responses with their texts; each premise names the response it matches.
	// The responses are offered shuffled when the matches say so (the survey form says so
	// on the question itself).
	function readMatching(node:XMLNode, slide:Object):Void {
		slide.premises = items(child(node, "premises"));
		slide.responses = items(child(node, "responses"));
		var pairs:XMLNode = child(node, "matches");
		slide.shuffle = flag(node.attributes.shuffle, false) || (pairs != null && flag(pairs.attributes.shuffle, false));
		var matches:Array = children(pairs, "match");
		for (var i:Number = 0; i < slide.premises.length; i++) {
			slide.premises[i].match = -1;
			for (var m:Number = 0; m < matches.length; m++) {
				if (matches[m].attributes.premiseId != slide.premises[i].id) continue;
				for (var r:Number = 0; r < slide.responses.length; r++) {
					if (slide.responses[r].id == matches[m].attributes.responseId) slide.premises[i].match = r;
				}
			}
		}
	}

	// The text in pieces: plain runs, and blanks with their answers and the right one.
	function readChoiceText(node:XMLNode, slide:Object):Void {
		slide.pieces = [];
		slide.blanks = 0;
		var details:XMLNode = child(node, "details");
		slide.shuffle = details != null && flag(details.attributes.shuffle, false);
		for (var c:XMLNode = details == null ? null : details.firstChild; c != null; c = c.nextSibling) {
			if (c.nodeType != 1) continue;
			if (localName(c) == "text2") {
				slide.pieces.push({html: escapeHtml(c.attributes.value == undefined ? "" : c.attributes.value)});
			} else if (localName(c) == "blank2") {
				var answers:Array = [];
				var list:Array = children(c, "answer");
				for (var i:Number = 0; i < list.length; i++) answers.push(escapeHtml(text(list[i])));
				slide.pieces.push({blank: slide.blanks++, answers: answers, correct: number(c.attributes.correctAnswerIndex, -1)});
			}
		}
	}

	// The text with a typed blank in places; each blank holds the answers it accepts.
	function readBlanks(node:XMLNode, slide:Object):Void {
		slide.pieces = [];
		slide.blanks = 0;
		var details:XMLNode = child(node, "details");
		for (var c:XMLNode = details == null ? null : details.firstChild; c != null; c = c.nextSibling) {
			if (c.nodeType != 1) continue;
			if (localName(c) == "text") {
				slide.pieces.push({html: escapeHtml(c.attributes.value == undefined ? "" : c.attributes.value)});
			} else if (localName(c) == "blank") {
				var accepted:Array = [];
				var list:Array = children(c, "answer");
				for (var i:Number = 0; i < list.length; i++) accepted.push(text(list[i]));
				slide.pieces.push({blank: slide.blanks++, accepted: accepted, width: number(c.attributes.width, 0)});
			}
		}
	}

	// The text with a place for each word; the bank holds those words and the extra ones.
	function readWordBank(node:XMLNode, slide:Object):Void {
		slide.pieces = [];
		slide.blanks = 0;
		slide.bank = [];
		var details:XMLNode = child(node, "details");
		for (var c:XMLNode = details == null ? null : details.firstChild; c != null; c = c.nextSibling) {
			if (c.nodeType != 1) continue;
			var value:String = c.attributes.value == undefined ? "" : c.attributes.value;
			if (localName(c) == "wbStaticText") {
				slide.pieces.push({html: escapeHtml(value)});
			} else if (localName(c) == "wbWord") {
				slide.pieces.push({blank: slide.blanks++, word: value});
				slide.bank.push(value);
			}
		}
		var extra:Array = children(child(node, "extraWords"), "word");
		for (var e:Number = 0; e < extra.length; e++) slide.bank.push(text(extra[e]));
	}

	// The conditions a typed number may meet; meeting any one of them is right.
	function readConditions(answers:XMLNode, slide:Object):Void {
		slide.conditions = [];
		for (var c:XMLNode = answers == null ? null : answers.firstChild; c != null; c = c.nextSibling) {
			if (c.nodeType != 1) continue;
			var a = c.attributes;
			slide.conditions.push({op: localName(c), value: number(a.value, NaN), low: number(a.leftHandOperand, NaN),
					high: number(a.rightHandOperand, NaN)});
		}
	}

	// The picture and its hot areas, in the picture's coordinates at the width it is shown.
	function readHotAreas(hot:XMLNode, slide:Object):Void {
		slide.areas = [];
		slide.hotImageId = hot == null ? undefined : hot.attributes.imageId;
		slide.imageWidth = hot == null ? 0 : number(hot.attributes.imageWidth, 0);
		for (var c:XMLNode = hot == null ? null : hot.firstChild; c != null; c = c.nextSibling) {
			if (c.nodeType != 1) continue;
			var a = c.attributes;
			var area:Object = {shape: localName(c), x: number(a.x, 0), y: number(a.y, 0), width: number(a.width, 0),
					height: number(a.height, 0), outline: []};
			if (area.shape == "freeform" && a.points != undefined) {
				var numbers:Array = numbersIn(a.points);
				for (var i:Number = 0; i + 1 < numbers.length; i += 2) area.outline.push({x: numbers[i], y: numbers[i + 1]});
			}
			slide.areas.push(area);
		}
	}

	// The numbers of a list however it is separated ("1,2 3,4", "1 2 3 4", "1;2;3;4").
	static function numbersIn(s:String):Array {
		var found:Array = [];
		var word:String = "";
		for (var i:Number = 0; i <= s.length; i++) {
			var ch:String = i < s.length ? s.charAt(i) : " ";
			if ((ch >= "0" && ch <= "9") || ch == "." || ch == "-" || ch == "e" || ch == "E") {
				word += ch;
			} else if (word != "") {
				var n:Number = Number(word);
				if (!isNaN(n)) found.push(n);
				word = "";
			}
		}
		return found;
	}

	static function items(list:XMLNode):Array {
		var found:Array = [];
		var nodes:Array = children(list, "item");
		for (var i:Number = 0; i < nodes.length; i++) {
			var a = nodes[i].attributes;
			found.push({id: a.id, html: escapeHtml(text(child(nodes[i], "text"))), imageId: a.imageId, equationId: a.equationId});
		}
		return found;
	}
}
