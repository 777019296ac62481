// The inputs of each graded kind on a slide and what the learner's clicks and keys make of
// the response; the player grades the response and draws the slide again.
import tessaly.player.Grading;
import tessaly.player.QuizData;
import tessaly.player.SlidePage;

class tessaly.player.SlideInputs extends SlidePage {
	var current:Number;      // -1 the start slide, data.count the result slide
	var responses:Array;     // per slide: the learner's response as the inputs hold it
	var orders:Array;        // per slide: the order its choices are shown in
	var dropped:Number;      // the drop-down that is open, by premise or blank
	var held:Number;         // the word bank's word picked up, by its index in the bank
	var shownChoices:Array;  // the choices' texts as the slide drawn last shows them, for the test build
	var lists:Object;        // by slide (and blank): the order a drop-down's entries are shown in
	var places:Array;        // the word bank's places as drawn: x, y, w, h in the page
	var dragging:Object;     // where the pointer was pressed on a word being dragged

	// Drawn by the player: each input shows its new state by drawing the slide again.
	function showSlide(index:Number):Void {
	}

	// The slide at that place, read from the quiz the first time it is needed.
	function slideAt(index:Number):Object {
		var slide:Object = data.known[index];
		if (slide == undefined) {
			slide = data.readSlide(data.nodes[index], index);
			readSurvey(slide);
			data.known[index] = slide;
		}
		return slide;
	}

	// The survey kinds' own parts, read by the survey part of the player.
	function readSurvey(slide:Object):Void {
	}

	// The survey kinds' own inputs, drawn by the survey part of the player.
	function addSurveyInputs(slide:Object, y:Number):Number {
		return y;
	}

	// By the slide's form: a survey kind is answered with the inputs of the graded kind it shares them with.
	function addInputs(slide:Object, y:Number):Number {
		switch (slide.form) {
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
		case "numericQuestion":
			return addTypeIn(slide, y);
		case "fillInTheBlankQuestionEx":
			return addBlanks(slide, y);
		case "wordBankQuestion":
			return addWordBank(slide, y);
		case "hotspotQuestion":
			return addHotspot(slide, y);
		}
		return addSurveyInputs(slide, y);
	}

	function order(slide:Object):Array {
		if (orders[slide.index] == undefined) {
			var o:Array = [];
			for (var i:Number = 0; i < slide.choices.length; i++) o.push(i);
			orders[slide.index] = slide.shuffle ? shuffled(o) : o;
			note("order " + (slide.index + 1) + " " + orders[slide.index].join(","));
		}
		return orders[slide.index];
	}

	static function shuffled(o:Array):Array {
		for (var j:Number = o.length - 1; j > 0; j--) {
			var k:Number = Math.floor(Math.random() * (j + 1));
			var t = o[j];
			o[j] = o[k];
			o[k] = t;
		}
		return o;
	}

	function addChoices(slide:Object, y:Number):Number {
		var many:Boolean = slide.form == "multipleResponseQuestion";
		var o:Array = order(slide);
		var r = responses[slide.index];
		var shown:Array = [];
		var rowWidth:Number = width - 2 * MARGIN;
		var mediaHeight:Number = answerMediaHeight(y, o.length);
		for (var n:Number = 0; n < o.length; n++) {
			var i:Number = o[n];
			var on:Boolean = many ? (r != undefined && r[i] == true) : r == i;
			var row:MovieClip = page.createEmptyMovieClip("choice" + n, page.getNextHighestDepth());
			row._x = MARGIN;
			row._y = y;
			// The answer's picture and equation stand between its mark and its text, and take
			// the click as the text does.
			var media:Object = addAnswerMedia(row, slide.choices[i], "answer" + (i + 1), 28, 2, rowWidth / 2, mediaHeight);
			var h:Number = Math.max(26, media.height + 4);
			var textX:Number = 28 + (media.width > 0 ? media.width + 8 : 0);
			row.lineStyle(2, TEXT_COLOUR, 100);
			row.beginFill(on ? 0x2b5797 : 0xffffff, 100);
			if (many) drawRect(row, 2, h / 2 - 8, 16, 16);
			else drawCircle(row, 10, h / 2, 8);
			row.endFill();
			// The whole row takes the click; it is not drawn.
			row.lineStyle();
			row.beginFill(0xffffff, 0);
			drawRect(row, 0, 0, rowWidth, h);
			row.endFill();
			var label:TextField = row.createTextField("label", row.getNextHighestDepth(), textX, h / 2 - 11,
					rowWidth - textX - 2, 24);
			styleField(label, 15, TEXT_COLOUR, "left");
			label.htmlText = slide.choices[i].html;
			quizFont(label, "answerText");
			shown.push(label.text);
			bind(row, "choice" + (n + 1), this, many ? "toggle" : "choose", i);
			report("answer" + (i + 1), row._x + 10, row._y + h / 2);
			y += h + 6;
		}
		shownChoices = shown;
		return addMissingAnswerMedia(y);
	}

	// How high an answer's picture may be: each row's share of the room above the feedback,
	// at most 100 pixels and at least a text line.
	function answerMediaHeight(y:Number, rows:Number):Number {
		return Math.max(22, Math.min(100, Math.floor((height - 130 - y) / Math.max(1, rows)) - 10));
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
	// or turned by one place in the test build so that a driven learner knows the order. A
	// ranking starts as the quiz gives it (shuffled when it says so).
	function addSequence(slide:Object, y:Number):Number {
		var n:Number = slide.choices.length;
		if (responses[slide.index] == undefined && slide.survey) responses[slide.index] = order(slide).concat();
		if (responses[slide.index] == undefined) {
			var o:Array = [];
			for (var i:Number = 0; i < n; i++) o.push((i + 1) % n);
			if (!tracing) {
				do {
					shuffled(o);
				} while (n > 1 && Grading.sequence(slide, o) == 1);
			}
			responses[slide.index] = o;
		}
		var shown:Array = responses[slide.index];
		var mediaHeight:Number = answerMediaHeight(y, n);
		var room:Number = width - 2 * MARGIN - 110;
		for (var p:Number = 0; p < n; p++) {
			// The item's picture and equation, then its number and text and the buttons level
			// with the middle of the row.
			var holder:MovieClip = page.createEmptyMovieClip("itemMedia" + (p + 1), page.getNextHighestDepth());
			holder._x = MARGIN + 140;
			holder._y = y;
			var media:Object = addAnswerMedia(holder, slide.choices[shown[p]], "item" + (p + 1) + "_", 0, 0, room / 2,
					mediaHeight);
			var h:Number = Math.max(26, media.height);
			var middle:Number = y + Math.round((h - 26) / 2);
			addText("number" + (p + 1), (p + 1) + ".", MARGIN + 110, middle + 4, 30, 24, 15);
			var textX:Number = MARGIN + 140 + (media.width > 0 ? media.width + 8 : 0);
			addText("item" + (p + 1), slide.choices[shown[p]].html, textX, middle + 4, width - MARGIN - textX, 24, 15);
			if (p > 0) addButton("up" + (p + 1), "Up", MARGIN, middle, 50, 26, moveBy(p, -1));
			if (p + 1 < n) addButton("down" + (p + 1), "Down", MARGIN + 55, middle, 50, 26, moveBy(p, 1));
			y += h + 6;
		}
		return addMissingAnswerMedia(y);
	}

	function moveBy(position:Number, step:Number):Function {
		return function (p:SlideInputs) { p.swap(position, position + step); };
	}

	function swap(a:Number, b:Number):Void {
		var o:Array = responses[current];
		var t = o[a];
		o[a] = o[b];
		o[b] = t;
		showSlide(current);
	}

	// A drop-down per premise: its button opens the list of responses below it, in the
	// order the slide shows them. Rows grow to the premises' and responses' pictures.
	function addMatching(slide:Object, y:Number):Number {
		if (responses[slide.index] == undefined) responses[slide.index] = [];
		var chosen:Array = responses[slide.index];
		var half:Number = (width - 2 * MARGIN) / 2;
		var shown:Array = listOrder(String(slide.index + 1), slide.responses.length, slide.shuffle);
		// The rows share the room; an open list lies over what follows, its entries' pictures
		// kept small so that it stays short.
		var mediaHeight:Number = answerMediaHeight(y, slide.premises.length);
		var entryHeight:Number = Math.min(mediaHeight, 40);
		var open:Object = null;
		for (var i:Number = 0; i < slide.premises.length; i++) {
			var holder:MovieClip = page.createEmptyMovieClip("premiseMedia" + (i + 1), page.getNextHighestDepth());
			holder._x = MARGIN;
			holder._y = y;
			var media:Object = addAnswerMedia(holder, slide.premises[i], "premise" + (i + 1) + "_", 0, 2, half / 2, mediaHeight);
			var h:Number = Math.max(26, media.height + 4);
			// The drop-down stands level with the middle of the premise.
			var given:Object = chosen[i] == undefined ? {html: "Choose..."} : slide.responses[chosen[i]];
			var select:Number = mediaButton("select" + (i + 1), given, MARGIN + half, y, half, 26, mediaHeight, openList(i));
			if (select < h) {
				page["select" + (i + 1)]._y += Math.round((h - select) / 2);
				report("select" + (i + 1), MARGIN + half + half / 2, y + h / 2);
			}
			h = Math.max(h, select);
			var textX:Number = MARGIN + (media.width > 0 ? media.width + 8 : 0);
			addText("premise" + (i + 1), slide.premises[i].html, textX, y + h / 2 - 9, MARGIN + half - 10 - textX, 24, 15);
			if (dropped == i) open = {premise: i, y: y + h + 2};
			y += h + 6;
		}
		if (open != null) {
			var at:Number = open.y;
			for (var n:Number = 0; n < shown.length; n++) {
				var r:Number = shown[n];
				at += mediaButton("option" + (r + 1), slide.responses[r], MARGIN + half, at, half, 26, entryHeight,
						pick(open.premise, r)) + 2;
			}
		}
		return addMissingAnswerMedia(y);
	}

	// A button labelled with an item's text after its picture and equation; it grows from h to
	// the pictures' height. Returns its height.
	function mediaButton(name:String, item:Object, x:Number, y:Number, w:Number, h:Number, mediaHeight:Number,
			action:Function):Number {
		addButton(name, item.html, x, y, w, h, action);
		var button:MovieClip = page[name];
		var media:Object = addAnswerMedia(button, item, name, 6, 2, w / 2, mediaHeight);
		if (media.width == 0) return h;
		var full:Number = Math.max(h, media.height + 4);
		button.face._height = full;
		var label:TextField = button.label;
		label._x = media.width + 12;
		label._width = w - media.width - 16;
		label._y = Math.max(0, Math.round((full - 22) / 2));
		report(name, x + w / 2, y + full / 2);
		return full;
	}

	// The order a list of count entries is shown in, kept per slide (and blank) once made:
	// shuffled when the slide says so, else as authored.
	function listOrder(key:String, count:Number, shuffle:Boolean):Array {
		if (lists == undefined) lists = {};
		if (lists[key] == undefined || lists[key].length != count) {
			var o:Array = [];
			for (var i:Number = 0; i < count; i++) o.push(i);
			lists[key] = shuffle ? shuffled(o) : o;
			note("order " + key + " " + lists[key].join(","));
		}
		return lists[key];
	}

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
			var shown:Array = listOrder((slide.index + 1) + "/" + (open.piece.blank + 1), open.piece.answers.length, slide.shuffle);
			for (var n:Number = 0; n < shown.length; n++) {
				var r:Number = shown[n];
				addButton("option" + (r + 1), open.piece.answers[r], open.x, open.y + n * 28, 150, 26, pick(open.piece.blank, r));
			}
		}
		return y + 40;
	}

	function openList(premise:Number):Function {
		return function (p:SlideInputs) {
			p.dropped = p.dropped == premise ? undefined : premise;
			p.showSlide(p.current);
		};
	}

	function pick(premise:Number, response:Number):Function {
		return function (p:SlideInputs) {
			p.responses[p.current][premise] = response;
			p.dropped = undefined;
			p.showSlide(p.current);
		};
	}

	function addTypeIn(slide:Object, y:Number):Number {
		var field:TextField = addInput("answer", MARGIN, y, 300, responses[slide.index]);
		var self:SlideInputs = this;
		var index:Number = slide.index;
		field.onChanged = function (f:TextField) { self.responses[index] = f.text; };
		return y + 36;
	}

	// The text with a typed field in place of each blank.
	function addBlanks(slide:Object, y:Number):Number {
		var typed:Array = responses[slide.index];
		var self:SlideInputs = this;
		var index:Number = slide.index;
		return flow(slide, y, function (piece) { return piece.width > 0 ? Math.max(60, piece.width) : 140; },
				function (piece, x:Number, at:Number) {
					var field:TextField = self.addInput("blank" + (piece.blank + 1), x, at, piece.width > 0 ? Math.max(60,
							piece.width) : 140, typed == undefined ? "" : typed[piece.blank]);
					field.onChanged = function (f:TextField) {
						if (self.responses[index] == undefined) self.responses[index] = [];
						self.responses[index][piece.blank] = f.text;
					};
				});
	}

	// The text with a place for each word, and the bank below: pick a word, then its place;
	// a filled place given no word gives its word back to the bank. A word may also be
	// dragged onto its place, from the bank or from another place.
	function addWordBank(slide:Object, y:Number):Number {
		if (responses[slide.index] == undefined) responses[slide.index] = [];
		var placed:Array = responses[slide.index];
		var self:SlideInputs = this;
		places = [];
		var bottom:Number = flow(slide, y, function (piece) { return 130; }, function (piece, x:Number, at:Number) {
			var word = placed[piece.blank];
			self.addButton("slot" + (piece.blank + 1), word == undefined ? "______" : QuizData.escapeHtml(slide.bank[word]), x, at,
					130, 26, self.placeWord(piece.blank));
			self.places[piece.blank] = {x: x, y: at, w: 130, h: 26};
			if (word != undefined) self.dragWord(self.page["slot" + (piece.blank + 1)], word, piece.blank);
		});
		var o:Array = bankOrder(slide);
		var x:Number = MARGIN;
		var row:Number = bottom;
		for (var n:Number = 0; n < o.length; n++) {
			var i:Number = o[n];
			if (isPlaced(placed, i)) continue;
			if (x + 130 > width - MARGIN) {
				x = MARGIN;
				row += 32;
			}
			var label:String = QuizData.escapeHtml(slide.bank[i]);
			addButton("word" + (i + 1), held == i ? "<u>" + label + "</u>" : label, x, row, 130, 26, pickWord(i));
			dragWord(page["word" + (i + 1)], i, undefined);
			x += 138;
		}
		return row + 40;
	}

	// The button follows the pointer while pressed; let go, the word is dropped (from is the
	// place it came from, undefined for the bank).
	function dragWord(button:MovieClip, word:Number, from:Number):Void {
		var self:SlideInputs = this;
		button.onPress = function () {
			self.dragging = {x: self.page._xmouse, y: self.page._ymouse};
			this.swapDepths(self.page.getNextHighestDepth());
			this.startDrag(false);
		};
		button.onRelease = button.onReleaseOutside = function () {
			this.stopDrag();
			self.dropWord(word, from);
		};
	}

	// Let go where it was pressed, it was a click: the word is picked up, or its place gives it
	// back. Let go on a place, the word goes there (a word already there goes back to the
	// bank); anywhere else, a placed word goes back to the bank.
	function dropWord(word:Number, from:Number):Void {
		var start:Object = dragging;
		dragging = undefined;
		var mx:Number = page._xmouse;
		var my:Number = page._ymouse;
		if (start == undefined || (Math.abs(mx - start.x) <= 4 && Math.abs(my - start.y) <= 4)) {
			if (from == undefined) pickWord(word)(this);
			else placeWord(from)(this);
			return;
		}
		var placed:Array = responses[current];
		var target:Number = undefined;
		for (var k:Number = 0; k < places.length; k++) {
			var r:Object = places[k];
			if (r != undefined && mx >= r.x && mx <= r.x + r.w && my >= r.y && my <= r.y + r.h) target = k;
		}
		if (from != undefined) placed[from] = undefined;
		if (target != undefined) placed[target] = word;
		held = undefined;
		notePlaced(placed);
		showSlide(current);
	}

	// The test build's view of the places: each place's word by its number in the bank, "_"
	// for an empty one.
	function notePlaced(placed:Array):Void {
		if (!tracing) return;
		var words:Array = [];
		for (var k:Number = 0; k < places.length; k++) words.push(placed[k] == undefined ? "_" : String(placed[k] + 1));
		note("words " + words.join(","));
	}

	static function isPlaced(placed:Array, word:Number):Boolean {
		for (var k:Number = 0; k < placed.length; k++) if (placed[k] == word) return true;
		return false;
	}

	// The bank is always shown out of order: in the order of the places it would give the answer.
	function bankOrder(slide:Object):Array {
		if (orders[slide.index] == undefined) {
			var o:Array = [];
			for (var i:Number = 0; i < slide.bank.length; i++) o.push(i);
			orders[slide.index] = shuffled(o);
			note("order " + (slide.index + 1) + " " + orders[slide.index].join(","));
		}
		return orders[slide.index];
	}

	function pickWord(word:Number):Function {
		return function (p:SlideInputs) {
			p.held = p.held == word ? undefined : word;
			p.showSlide(p.current);
		};
	}

	function placeWord(place:Number):Function {
		return function (p:SlideInputs) {
			var placed:Array = p.responses[p.current];
			if (p.held != undefined) {
				placed[place] = p.held;
				p.held = undefined;
			} else {
				placed[place] = undefined;
			}
			p.notePlaced(placed);
			p.showSlide(p.current);
		};
	}

	// The question's picture at the width the hot areas were drawn on; a click marks a spot,
	// as many marks as there are areas (a further one moves the oldest), a click on a mark
	// takes it away.
	function addHotspot(slide:Object, y:Number):Number {
		if (responses[slide.index] == undefined) responses[slide.index] = [];
		var marks:Array = responses[slide.index];
		var room:Number = width - 2 * MARGIN;
		var shown:Number = slide.imageWidth > 0 ? slide.imageWidth : room;
		var scale:Number = shown > room ? room / shown : 1;
		var maxHeight:Number = height - 130 - y;
		var frame:MovieClip = page.createEmptyMovieClip("picture", page.getNextHighestDepth());
		frame._x = MARGIN;
		frame._y = y;
		var h:Number = attachPicture(frame, slide.hotImageId, shown, maxHeight / scale);
		frame._xscale = frame._yscale = scale * 100;
		var hit:MovieClip = frame.createEmptyMovieClip("hit", 10);
		hit.beginFill(0xffffff, 0);
		drawRect(hit, 0, 0, shown, h);
		hit.endFill();
		for (var m:Number = 0; m < marks.length; m++) {
			var mark:MovieClip = frame.createEmptyMovieClip("mark" + (m + 1), 20 + m);
			mark.lineStyle(3, 0xd02020, 100);
			drawCircle(mark, marks[m].x, marks[m].y, 7);
			mark.moveTo(marks[m].x - 3, marks[m].y);
			mark.lineTo(marks[m].x + 3, marks[m].y);
		}
		var self:SlideInputs = this;
		frame.onRelease = function () { self.markAt(this._xmouse, this._ymouse); };
		report("picture", MARGIN, y);
		return y + h * scale + 10;
	}

	function markAt(x:Number, y:Number):Void {
		var slide:Object = slideAt(current);
		var marks:Array = responses[current];
		for (var m:Number = 0; m < marks.length; m++) {
			if (Math.abs(marks[m].x - x) <= 8 && Math.abs(marks[m].y - y) <= 8) {
				marks.splice(m, 1);
				showSlide(current);
				return;
			}
		}
		if (marks.length >= Math.max(1, slide.areas.length)) marks.shift();
		marks.push({x: Math.round(x), y: Math.round(y)});
		note("mark " + Math.round(x) + " " + Math.round(y));
		showSlide(current);
	}

	// Typed answers are read as they stand when submitted or left.
	function readTyped(slide:Object):Void {
		if (page.answer instanceof TextField) responses[slide.index] = page.answer.text;
		if (slide.form == "fillInTheBlankQuestionEx") {
			var typed:Array = [];
			for (var k:Number = 0; k < slide.blanks; k++) {
				var field:TextField = page["blank" + (k + 1)];
				typed[k] = field instanceof TextField ? field.text : "";
			}
			responses[slide.index] = typed;
		}
	}
}
