// What every slide is drawn with: the page in the skin's pieces, text, buttons, typed
// fields, text with controls in its lines, the quiz's pictures, clips and sounds, and the
// positions the test build reports for its driver.
import tessaly.player.QuizData;

class tessaly.player.SlidePage {
	var root:MovieClip;
	var page:MovieClip;
	var data:QuizData;
	var width:Number;
	var height:Number;
	var tracing:Boolean;
	var shownMedia:Number;    // the slide whose sound was started, so a redraw does not start it again
	var sound:Sound;
	var missingInAnswers:Array;  // the answers' pictures and equations the quiz does not hold, named below the inputs

	static var HEADER:Number = 56;
	static var MARGIN:Number = 20;
	static var TEXT_COLOUR:Number = 0x1f2a38;

	function note(line:String):Void {
		if (tracing) trace(line);
	}

	// The slide's picture, clip or movie and its equation from the quiz's exports, side by side
	// while they fit, and its sound started once when the slide comes up. What is not in the
	// quiz shows a line instead.
	function addMedia(slide:Object, y:Number, fresh:Boolean):Number {
		var missing:Array = [];
		var shown:Array = [
			{id: slide.imageId != undefined ? slide.imageId : slide.videoId != undefined ? slide.videoId : slide.flashId,
				name: "media", what: slide.imageId != undefined ? "The picture " : "The clip "},
			{id: slide.equationId, name: "equation", what: "The equation "}];
		var x:Number = MARGIN;
		var rowHeight:Number = 0;
		for (var k:Number = 0; k < shown.length; k++) {
			var id = shown[k].id;
			if (id == undefined || id == "") continue;
			var asset = data.asset(id);
			var holder:MovieClip = page.createEmptyMovieClip(shown[k].name, page.getNextHighestDepth());
			var clip:MovieClip = asset == undefined ? undefined : holder.attachMovie(asset.src, "item", 1);
			// An export with nothing in it is an equation the publish could not draw.
			if (clip == undefined || !(clip._width > 0)) {
				holder.removeMovieClip();
				missing.push(shown[k].what + id);
				continue;
			}
			var w:Number = asset.width > 0 ? asset.width : clip._width;
			var h:Number = asset.height > 0 ? asset.height : clip._height;
			// Too narrow a rest of the row: the next one goes below.
			if (x > MARGIN && width - MARGIN - x < Math.min(w, 80)) {
				y += rowHeight + 10;
				x = MARGIN;
				rowHeight = 0;
			}
			var s:Number = Math.min(1, Math.min((width - MARGIN - x) / w, 160 / h));
			clip._width = w * s;
			clip._height = h * s;
			holder._x = x;
			holder._y = y;
			note(shown[k].name + " " + id + " " + Math.round(clip._width) + " " + Math.round(clip._height));
			x += clip._width + 10;
			rowHeight = Math.max(rowHeight, clip._height);
		}
		if (rowHeight > 0) y += rowHeight + 10;
		if (slide.soundId != undefined) {
			var sounds = data.asset(slide.soundId);
			if (fresh) {
				if (sound != undefined) sound.stop();
				sound = new Sound(root);
				if (sounds != undefined) sound.attachSound(sounds.src);
				if (sounds != undefined && sound.duration > 0) {
					sound.start();
					note("sound " + slide.soundId + " " + sound.duration);
				} else {
					sound = undefined;
				}
			}
			if (sound == undefined) missing.push("The sound " + slide.soundId);
		}
		if (missing.length > 0) {
			addText("missingMedia", QuizData.escapeHtml(missing.join(", ")) + (missing.length > 1 ? " are" : " is") +
					" not in this quiz.", MARGIN, y, width - 2 * MARGIN, 24, 14);
			note("missing " + missing.join(", "));
			y += 30;
		}
		return y;
	}

	// An answer's picture and equation side by side in the clip from x, y, each at its own
	// size scaled down to fit h high (the answer's row) and, both together, w wide. Returns
	// the width and height they take; nothing when the answer has neither.
	function addAnswerMedia(clip:MovieClip, item:Object, name:String, x:Number, y:Number, w:Number, h:Number):Object {
		var taken:Object = {width: 0, height: 0};
		var ids:Array = [item.imageId, item.equationId];
		for (var k:Number = 0; k < ids.length; k++) {
			var id = ids[k];
			if (id == undefined || id == "") continue;
			var asset = data.asset(id);
			var holder:MovieClip = clip.createEmptyMovieClip(name + (k == 0 ? "Image" : "Equation"), clip.getNextHighestDepth());
			var picture:MovieClip = asset == undefined ? undefined : holder.attachMovie(asset.src, "item", 1);
			// An export with nothing in it is an equation the publish could not draw.
			if (picture == undefined || !(picture._width > 0)) {
				holder.removeMovieClip();
				noteMissing((k == 0 ? "The picture " : "The equation ") + id);
				continue;
			}
			if (taken.width + 8 >= w) {
				holder.removeMovieClip();
				continue;
			}
			var gap:Number = taken.width > 0 ? 8 : 0;
			var pw:Number = asset.width > 0 ? asset.width : picture._width;
			var ph:Number = asset.height > 0 ? asset.height : picture._height;
			var s:Number = Math.min(1, Math.min((w - taken.width - gap) / pw, h / ph));
			picture._width = pw * s;
			picture._height = ph * s;
			holder._x = x + taken.width + gap;
			holder._y = y;
			taken.width += gap + picture._width;
			taken.height = Math.max(taken.height, picture._height);
			if (tracing) {
				var p:Object = {x: 0, y: 0};
				holder.localToGlobal(p);
				note("answer media " + name + " " + id + " " + Math.round(p.x) + " " + Math.round(p.y) + " " +
						Math.round(picture._width) + " " + Math.round(picture._height));
			}
			report(name + (k == 0 ? "image" : "equation"), holder._x + picture._width / 2, holder._y + picture._height / 2,
					clip);
		}
		return taken;
	}

	function noteMissing(what:String):Void {
		if (missingInAnswers == undefined) missingInAnswers = [];
		for (var i:Number = 0; i < missingInAnswers.length; i++) if (missingInAnswers[i] == what) return;
		missingInAnswers.push(what);
	}

	// The answers' media the quiz does not hold, in one line; returns where the slide goes on.
	function addMissingAnswerMedia(y:Number):Number {
		var missing:Array = missingInAnswers;
		missingInAnswers = undefined;
		if (missing == undefined || missing.length == 0) return y;
		addText("missingAnswerMedia", QuizData.escapeHtml(missing.join(", ")) + (missing.length > 1 ? " are" : " is") +
				" not in this quiz.", MARGIN, y, width - 2 * MARGIN, 24, 14);
		note("missing " + missing.join(", "));
		return y + 30;
	}

	// An exported picture of the quiz in the clip, made w wide; without it a frame that says
	// so. Returns the height it takes.
	function attachPicture(clip:MovieClip, imageId:String, w:Number, maxHeight:Number):Number {
		var asset = data.asset(imageId);
		var picture:MovieClip = asset == undefined ? undefined : clip.attachMovie(asset.src, "image", 1);
		if (picture != undefined && picture._width > 0) {
			var s:Number = w / picture._width;
			var h:Number = picture._height * s;
			if (h > maxHeight) h = maxHeight;
			picture._width = w;
			picture._height = h;
			return h;
		}
		var missing:Number = Math.min(maxHeight, Math.round(w * 0.6));
		var box:MovieClip = clip.createEmptyMovieClip("image", 1);
		box.lineStyle(1, 0x8090a8, 100);
		box.beginFill(0xe4e8ef, 100);
		drawRect(box, 0, 0, w, missing);
		box.endFill();
		var line:TextField = box.createTextField("missing", 1, 8, 8, w - 16, 24);
		styleField(line, 14, TEXT_COLOUR, "left");
		line.text = "The picture " + imageId + " is not in this quiz.";
		return missing;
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

	// The quiz's own font for a kind of text, when the quiz embeds one.
	function quizFont(field:TextField, kind:String):Void {
		var font = data.fonts[kind];
		if (font == undefined) return;
		// The font is embedded under its export name, in the one style it was embedded in.
		var format:TextFormat = new TextFormat();
		format.font = font.name;
		format.bold = font.bold;
		format.italic = font.italic;
		field.embedFonts = true;
		field.setNewTextFormat(format);
		field.setTextFormat(format);
		note("font " + kind + " " + font.name);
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
		var self:Object = this;
		button.onRelease = function () { action(self); };
		report(name, x + w / 2, y + h / 2);
	}

	// A row that calls the player's method with its value when clicked.
	function bind(clip:MovieClip, name:String, self:Object, method:String, value):Void {
		clip.onRelease = function () { self[method](value); };
		report(name, clip._x + 10, clip._y + 12);
	}

	// Where a control lies on the stage (x, y in the page, or in the clip given), for the
	// test build's driver.
	function report(name:String, x:Number, y:Number, within:MovieClip):Void {
		if (!tracing) return;
		var p:Object = {x: x, y: y};
		(within == undefined ? page : within).localToGlobal(p);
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

	// A field the learner types into; it takes the keys once clicked.
	function addInput(name:String, x:Number, y:Number, w:Number, value:String):TextField {
		var field:TextField = page.createTextField(name, page.getNextHighestDepth(), x, y, w, 26);
		field.type = "input";
		field.border = true;
		field.borderColor = 0x8090a8;
		field.background = true;
		field.backgroundColor = 0xffffff;
		styleField(field, 16, TEXT_COLOUR, "left");
		field.selectable = true;
		field.html = false;
		field.multiline = false;
		field.wordWrap = false;
		field.maxChars = 200;
		field.text = value == undefined ? "" : value;
		report(name, x + w / 2, y + 13);
		return field;
	}

	// Text runs laid out in lines with a control of the given width in place of each blank;
	// place(piece, x, y) draws the control. Returns the bottom of the last line.
	function flow(slide:Object, y:Number, widthOf:Function, place:Function):Number {
		var x:Number = MARGIN;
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
				var w:Number = widthOf(piece);
				if (x > MARGIN && x + w > limit) {
					x = MARGIN;
					y += 32;
				}
				place(piece, x, y);
				x += w + 8;
			}
		}
		return y + 40;
	}
}
