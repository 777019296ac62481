// The player quiz XML read into plain objects: the title, the passing score and the slides
// with what each kind needs for its inputs and its grading.
class tessaly.player.QuizData {
	var title:String;
	var passValue:Number;
	var passUnit:String;
	var slides:Array;

	function QuizData(xml:XML) {
		title = "";
		passValue = 80;
		passUnit = "percent";
		slides = [];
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
		var questions:XMLNode = child(root, "questions");
		for (var n:XMLNode = questions == null ? null : questions.firstChild; n != null; n = n.nextSibling) {
			if (n.nodeType == 1) slides.push(readSlide(n, slides.length));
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
		if (node.attributes.html == "true" || node.attributes.html == "1") return s;
		return escapeHtml(s);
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
		slide.index = index;
		slide.id = a.id == undefined ? "" : a.id;
		slide.html = rangeHtml(child(node, "direction"));
		slide.graded = slide.kind.indexOf("Question") > 0 && Grading.isGradedKind(slide.kind);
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
					points: number(an.points, -1), percents: number(an.percents, -1)});
		}
		if (slide.kind == "matchingQuestion") readMatching(node, slide);
		if (slide.kind == "multipleChoiceTextQuestion") readChoiceText(node, slide);
		return slide;
	}

	// Premises and responses with their texts; each premise names the response it matches.
	function readMatching(node:XMLNode, slide:Object):Void {
		slide.premises = items(child(node, "premises"));
		slide.responses = items(child(node, "responses"));
		var matches:Array = children(child(node, "matches"), "match");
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

	static function items(list:XMLNode):Array {
		var found:Array = [];
		var nodes:Array = children(list, "item");
		for (var i:Number = 0; i < nodes.length; i++) {
			found.push({id: nodes[i].attributes.id, html: escapeHtml(text(child(nodes[i], "text")))});
		}
		return found;
	}
}
