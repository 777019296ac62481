// Grading of one answer by the quiz's rules: the points a response earns and whether it is
// correct, partly correct or incorrect. Responses are plain values the slide's inputs hold.
class tessaly.player.Grading {
	// Looked up once for each slide of a long quiz, so a table rather than a list.
	static var GRADED:Object = {trueFalseQuestion: true, multipleChoiceQuestion: true, multipleResponseQuestion: true,
			fillInTheBlankQuestion: true, sequenceQuestion: true, matchingQuestion: true,
			multipleChoiceTextQuestion: true, numericQuestion: true, fillInTheBlankQuestionEx: true, wordBankQuestion: true,
			hotspotQuestion: true};

	static function isGradedKind(kind:String):Boolean {
		return GRADED[kind] === true;
	}

	// {points, result: "correct" | "partial" | "incorrect"}
	static function grade(slide:Object, response):Object {
		var fraction:Number = 0;
		switch (slide.kind) {
		case "trueFalseQuestion":
		case "multipleChoiceQuestion":
			fraction = response != undefined && slide.choices[response].correct ? 1 : 0;
			break;
		case "multipleResponseQuestion":
			fraction = multipleResponse(slide, response);
			break;
		case "fillInTheBlankQuestion":
			fraction = typeIn(slide, response);
			break;
		case "sequenceQuestion":
			fraction = partly(slide, sequence(slide, response));
			break;
		case "matchingQuestion":
			fraction = partly(slide, matching(slide, response));
			break;
		case "multipleChoiceTextQuestion":
			fraction = partly(slide, choiceText(slide, response));
			break;
		case "numericQuestion":
			fraction = numeric(slide, response);
			break;
		case "fillInTheBlankQuestionEx":
			fraction = partly(slide, blanks(slide, response));
			break;
		case "wordBankQuestion":
			fraction = partly(slide, wordBank(slide, response));
			break;
		case "hotspotQuestion":
			fraction = partly(slide, hotspot(slide, response));
			break;
		}
		var result:String = fraction >= 1 ? "correct" : (fraction > 0 ? "partial" : "incorrect");
		return {points: Math.round(slide.points * fraction * 100) / 100, result: result};
	}

	// Each correct choice ticked earns its share, each wrong one ticked takes a share off; with
	// "correct answers only" nothing short of the exact set earns anything.
	static function multipleResponse(slide:Object, ticked:Array):Number {
		if (ticked == undefined) return 0;
		var wanted:Number = 0, right:Number = 0, wrong:Number = 0;
		for (var i:Number = 0; i < slide.choices.length; i++) {
			var c = slide.choices[i];
			if (c.correct) wanted++;
			if (ticked[i] == true) {
				if (c.correct) right++;
				else wrong++;
			}
		}
		if (wanted == 0) return wrong == 0 ? 1 : 0;
		if (right == wanted && wrong == 0) return 1;
		if (slide.acceptCorrectOnly) return 0;
		var f:Number = (right - wrong) / wanted;
		return f < 0 ? 0 : f;
	}

	// Partial credit unless the question accepts correct answers only.
	static function partly(slide:Object, fraction:Number):Number {
		return fraction < 1 && slide.acceptCorrectOnly ? 0 : fraction;
	}

	// The share of items in their own place; the order holds the items' indexes as shown.
	static function sequence(slide:Object, order:Array):Number {
		if (order == undefined || slide.choices.length == 0) return 0;
		var right:Number = 0;
		for (var i:Number = 0; i < slide.choices.length; i++) if (order[i] == i) right++;
		return right / slide.choices.length;
	}

	// The share of premises given their matching response.
	static function matching(slide:Object, chosen:Array):Number {
		if (chosen == undefined || slide.premises.length == 0) return 0;
		var right:Number = 0;
		for (var i:Number = 0; i < slide.premises.length; i++) {
			if (chosen[i] != undefined && chosen[i] == slide.premises[i].match) right++;
		}
		return right / slide.premises.length;
	}

	// The share of blanks given their right answer.
	static function choiceText(slide:Object, chosen:Array):Number {
		if (chosen == undefined || slide.blanks == 0) return 0;
		var right:Number = 0;
		for (var i:Number = 0; i < slide.pieces.length; i++) {
			var piece = slide.pieces[i];
			if (piece.blank != undefined && chosen[piece.blank] != undefined && chosen[piece.blank] == piece.correct) right++;
		}
		return right / slide.blanks;
	}

	// Any accepted answer, compared without case and surrounding blanks.
	static function typeIn(slide:Object, typed:String):Number {
		var accepted:Array = [];
		for (var i:Number = 0; i < slide.choices.length; i++) accepted.push(slide.choices[i].value);
		return accepts(accepted, typed) ? 1 : 0;
	}

	static function accepts(accepted:Array, typed:String):Boolean {
		if (typed == undefined) return false;
		var t:String = trim(typed).toLowerCase();
		if (t == "") return false;
		for (var i:Number = 0; i < accepted.length; i++) {
			if (trim(accepted[i]).toLowerCase() == t) return true;
		}
		return false;
	}

	// The share of typed blanks that hold one of their answers.
	static function blanks(slide:Object, typed:Array):Number {
		if (typed == undefined || slide.blanks == 0) return 0;
		var right:Number = 0;
		for (var i:Number = 0; i < slide.pieces.length; i++) {
			var piece = slide.pieces[i];
			if (piece.blank != undefined && accepts(piece.accepted, typed[piece.blank])) right++;
		}
		return right / slide.blanks;
	}

	// The share of places given their own word; the response holds the bank's index per place.
	static function wordBank(slide:Object, placed:Array):Number {
		if (placed == undefined || slide.blanks == 0) return 0;
		var right:Number = 0;
		for (var i:Number = 0; i < slide.pieces.length; i++) {
			var piece = slide.pieces[i];
			if (piece.blank == undefined || placed[piece.blank] == undefined) continue;
			if (slide.bank[placed[piece.blank]] == piece.word) right++;
		}
		return right / slide.blanks;
	}

	// A number typed with a point or a comma; right when it meets any condition of the answer.
	static function numeric(slide:Object, typed:String):Number {
		var n:Number = parseNumber(typed);
		if (isNaN(n)) return 0;
		for (var i:Number = 0; i < slide.conditions.length; i++) {
			if (meets(slide.conditions[i], n)) return 1;
		}
		return 0;
	}

	static function parseNumber(typed:String):Number {
		if (typed == undefined) return NaN;
		var t:String = trim(typed).split(",").join(".");
		if (t == "" || t.indexOf(" ") >= 0) return NaN;
		// Number() reads hexadecimal and octal forms a learner does not mean.
		for (var i:Number = 0; i < t.length; i++) {
			var ch:String = t.charAt(i);
			if (!((ch >= "0" && ch <= "9") || ch == "." || ch == "-" || ch == "+" || ch == "e" || ch == "E")) return NaN;
		}
		return Number(t);
	}

	static function meets(c:Object, n:Number):Boolean {
		switch (c.op) {
		case "between":
			return n >= Math.min(c.low, c.high) && n <= Math.max(c.low, c.high);
		case "greaterThan":
			return n > c.value;
		case "greaterThanOrEqual":
			return n >= c.value;
		case "lessThan":
			return n < c.value;
		case "lessThanOrEqual":
			return n <= c.value;
		case "notEqual":
			return n != c.value;
		case "equal":
			return n == c.value;
		}
		return false;
	}

	// Each hot area marked earns its share, each mark outside every area takes a share off.
	static function hotspot(slide:Object, marks:Array):Number {
		if (marks == undefined || slide.areas.length == 0) return 0;
		var hit:Array = [];
		var stray:Number = 0;
		for (var m:Number = 0; m < marks.length; m++) {
			var inside:Boolean = false;
			for (var a:Number = 0; a < slide.areas.length; a++) {
				if (contains(slide.areas[a], marks[m].x, marks[m].y)) {
					hit[a] = true;
					inside = true;
				}
			}
			if (!inside) stray++;
		}
		var hits:Number = 0;
		for (var i:Number = 0; i < slide.areas.length; i++) if (hit[i] == true) hits++;
		var f:Number = (hits - stray) / slide.areas.length;
		return f < 0 ? 0 : f;
	}

	static function contains(area:Object, x:Number, y:Number):Boolean {
		if (x < area.x || y < area.y || x > area.x + area.width || y > area.y + area.height) return false;
		if (area.shape == "oval") {
			var rx:Number = area.width / 2, ry:Number = area.height / 2;
			if (rx <= 0 || ry <= 0) return false;
			var dx:Number = (x - area.x - rx) / rx, dy:Number = (y - area.y - ry) / ry;
			return dx * dx + dy * dy <= 1;
		}
		if (area.shape == "freeform" && area.outline.length >= 3) {
			// Even-odd rule over the outline.
			var inside:Boolean = false;
			var o:Array = area.outline;
			var j:Number = o.length - 1;
			for (var i:Number = 0; i < o.length; i++) {
				if ((o[i].y > y) != (o[j].y > y) && x < (o[j].x - o[i].x) * (y - o[i].y) / (o[j].y - o[i].y) + o[i].x) {
					inside = !inside;
				}
				j = i;
			}
			return inside;
		}
		return true;
	}

	static function trim(s:String):String {
		var a:Number = 0, b:Number = s.length;
		while (a < b && s.charCodeAt(a) <= 32) a++;
		while (b > a && s.charCodeAt(b - 1) <= 32) b--;
		return s.substring(a, b);
	}

	// The quiz's outcome from the points: the percentage rounded down to whole percent, and
	// passed when the points or the percentage reach the passing score.
	static function outcome(points:Number, maxPoints:Number, passValue:Number, passUnit:String):Object {
		var percent:Number = maxPoints > 0 ? Math.floor(points * 100 / maxPoints + 0.0000001) : 0;
		var passed:Boolean = passUnit == "point" ? points >= passValue : percent >= passValue;
		return {points: points, maxPoints: maxPoints, percent: percent, passed: passed};
	}
}
