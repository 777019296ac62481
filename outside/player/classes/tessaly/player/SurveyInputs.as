// The survey kinds: what each one reads from its slide and the inputs it is answered with.
// Most are answered with the inputs of a graded kind (its form); the Likert scale and the
// essay have inputs of their own. Survey answers are kept, never graded.
import tessaly.player.QuizData;
import tessaly.player.SlideInputs;

class tessaly.player.SurveyInputs extends SlideInputs {
	var others:Array;        // per slide: the text typed into the learner's own choice

	// A survey slide's own parts, read with the slide from the node the quiz data kept.
	function readSurvey(slide:Object):Void {
		var form = QuizData.FORMS[slide.kind];
		if (form == undefined) return;
		var node:XMLNode = slide.node;
		slide.survey = true;
		slide.form = form;
		slide.skippable = QuizData.flag(node.attributes.skippable, false);
		// A slide set to no feedback shows none.
		slide.answerFeedback = node.attributes.feedbackType == "none" ? "" : QuizData.rangeHtml(QuizData.child(node, "answerFeedback"));
		switch (slide.kind) {
		case "pickOneQuestion":
		case "pickManyQuestion":
			readTypeIns(node, slide);
			break;
		case "matchingSurveyQuestion":
			data.readMatching(node, slide);
			break;
		case "likertScaleQuestion":
			readLikert(node, slide);
			break;
		case "whichWordQuestion":
			readWhichWord(node, slide);
			break;
		case "fillInTheBlankSurveyQuestion":
			readPieces(node, slide, "fbsText", "fbsBlank");
			break;
		case "multipleChoiceTextSurveyQuestion":
			readPieces(node, slide, "mctsText", "mctsBlank");
			break;
		}
	}

	// The choices a learner types an answer of their own into, and the label of that field.
	function readTypeIns(node:XMLNode, slide:Object):Void {
		var answers:XMLNode = QuizData.child(node, "answers");
		var list:Array = QuizData.children(answers, "answer");
		for (var i:Number = 0; i < list.length && i < slide.choices.length; i++) {
			slide.choices[i].typeIn = QuizData.flag(list[i].attributes.typeIn, false);
		}
		var label = answers.attributes.typeInAnswerLabel;
		slide.typeInLabel = label == undefined ? "" : label;
	}

	function readLikert(node:XMLNode, slide:Object):Void {
		slide.statements = texts(QuizData.children(QuizData.child(node, "statements"), "statement"));
		var scale:XMLNode = QuizData.child(node, "scaleLabels");
		slide.labels = texts(QuizData.children(scale, "label"));
		slide.numbered = scale != null && QuizData.flag(scale.attributes.showNumbersOnScale, false);
	}

	static function texts(nodes:Array):Array {
		var found:Array = [];
		for (var i:Number = 0; i < nodes.length; i++) found.push(QuizData.text(nodes[i]));
		return found;
	}

	// An order to show n items in, at random, as the test build reports it.
	function shownOrder(slide:Object, n:Number):Array {
		var o:Array = [];
		for (var i:Number = 0; i < n; i++) o.push(i);
		shuffled(o);
		note("order " + (slide.index + 1) + " " + o.join(","));
		return o;
	}

	static function inOrder(items:Array, order:Array):Array {
		var found:Array = [];
		for (var i:Number = 0; i < order.length; i++) found.push(items[order[i]]);
		return found;
	}

	// The text with a drop-down of the quiz's words in place of each blank.
	function readWhichWord(node:XMLNode, slide:Object):Void {
		var words:XMLNode = QuizData.child(node, "words");
		var list:Array = texts(QuizData.children(words, "word"));
		if (words != null && QuizData.flag(words.attributes.shuffle, false)) list = inOrder(list, shownOrder(slide, list.length));
		var shown:Array = [];
		for (var w:Number = 0; w < list.length; w++) shown.push(QuizData.escapeHtml(list[w]));
		slide.pieces = [];
		slide.blanks = 0;
		var details:XMLNode = QuizData.child(node, "details");
		for (var c:XMLNode = details == null ? null : details.firstChild; c != null; c = c.nextSibling) {
			if (c.nodeType != 1) continue;
			var name:String = QuizData.localName(c);
			if (name == "wwStaticText") slide.pieces.push({html: QuizData.escapeHtml(c.attributes.value == undefined ? "" : c.attributes.value)});
			else if (name == "wwBlank") slide.pieces.push({blank: slide.blanks++, answers: shown});
		}
	}

	// Text runs and blanks: typed blanks, or blanks with their own answers to pick from.
	function readPieces(node:XMLNode, slide:Object, textName:String, blankName:String):Void {
		slide.pieces = [];
		slide.blanks = 0;
		var details:XMLNode = QuizData.child(node, "details");
		// The drop-downs' entries are offered shuffled when the details say so.
		slide.shuffle = details != null && QuizData.flag(details.attributes.shuffle, false);
		for (var c:XMLNode = details == null ? null : details.firstChild; c != null; c = c.nextSibling) {
			if (c.nodeType != 1) continue;
			var name:String = QuizData.localName(c);
			if (name == textName) {
				slide.pieces.push({html: QuizData.escapeHtml(c.attributes.value == undefined ? "" : c.attributes.value)});
			} else if (name == blankName) {
				var answers:Array = texts(QuizData.children(c, "answer"));
				for (var a:Number = 0; a < answers.length; a++) answers[a] = QuizData.escapeHtml(answers[a]);
				slide.pieces.push({blank: slide.blanks++, answers: answers, width: QuizData.number(c.attributes.width, 0)});
			}
		}
	}

	function addSurveyInputs(slide:Object, y:Number):Number {
		if (slide.form == "likert") return addLikert(slide, y);
		if (slide.form == "essay") {
			var field:TextField = addInput("answer", MARGIN, y, width - 2 * MARGIN, responses[slide.index]);
			field.multiline = true;
			field.wordWrap = true;
			field.maxChars = null;
			field._height = 120;
			var self:SurveyInputs = this;
			var index:Number = slide.index;
			field.onChanged = function (f:TextField) { self.responses[index] = f.text; };
			return y + 130;
		}
		return y;
	}

	// Below the choices, a field for the learner's own answer while a choice that takes one is chosen.
	function addOther(slide:Object, y:Number):Number {
		var r = responses[slide.index];
		var own:Boolean = false;
		for (var i:Number = 0; i < slide.choices.length; i++) {
			if (slide.choices[i].typeIn && (slide.form == "multipleResponseQuestion" ? r != undefined && r[i] == true : r == i)) own = true;
		}
		if (!own) return y;
		var x:Number = MARGIN + 28;
		if (slide.typeInLabel != "") {
			var label:TextField = addText("otherLabel", QuizData.escapeHtml(slide.typeInLabel), x, y + 4, 160, 24, 15);
			x += Math.min(160, label.textWidth + 12);
		}
		var field:TextField = addInput("other", x, y, 300, others[slide.index]);
		var self:SurveyInputs = this;
		var index:Number = slide.index;
		field.onChanged = function (f:TextField) { self.others[index] = f.text; };
		return y + 36;
	}

	function readTyped(slide:Object):Void {
		super.readTyped(slide);
		if (page.other instanceof TextField) others[slide.index] = page.other.text;
	}

	// The scale's labels head the columns, one statement a row, a mark in each cell.
	function addLikert(slide:Object, y:Number):Number {
		if (responses[slide.index] == undefined) responses[slide.index] = [];
		var chosen:Array = responses[slide.index];
		var first:Number = Math.round((width - 2 * MARGIN) * 0.4);
		var column:Number = (width - 2 * MARGIN - first) / Math.max(1, slide.labels.length);
		for (var l:Number = 0; l < slide.labels.length; l++) {
			var head:String = (slide.numbered ? (l + 1) + "<br>" : "") + QuizData.escapeHtml(slide.labels[l]);
			addText("scale" + (l + 1), head, MARGIN + first + l * column, y, column, 40, 13, TEXT_COLOUR, "center");
		}
		y += slide.numbered ? 44 : 30;
		for (var s:Number = 0; s < slide.statements.length; s++) {
			addText("statement" + (s + 1), QuizData.escapeHtml(slide.statements[s]), MARGIN, y + 2, first - 10, 24, 14);
			for (var c:Number = 0; c < slide.labels.length; c++) {
				var cell:MovieClip = page.createEmptyMovieClip("likert" + (s + 1) + "_" + (c + 1), page.getNextHighestDepth());
				cell._x = MARGIN + first + c * column + column / 2 - 10;
				cell._y = y;
				cell.lineStyle(2, TEXT_COLOUR, 100);
				cell.beginFill(chosen[s] == c ? 0x2b5797 : 0xffffff, 100);
				drawCircle(cell, 10, 12, 8);
				cell.endFill();
				bind(cell, cell._name, this, "rate", {statement: s, label: c});
			}
			y += 32;
		}
		return y + 8;
	}

	function rate(cell:Object):Void {
		responses[current][cell.statement] = cell.label;
		showSlide(current);
	}
}
