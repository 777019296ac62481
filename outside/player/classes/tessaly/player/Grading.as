// Grading of one answer by the quiz's rules: the points a response earns and whether it is
// correct, partly correct or incorrect. Responses are plain values the slide's inputs hold.
class tessaly.player.Grading {
	static var KINDS:Array = ["trueFalseQuestion", "multipleChoiceQuestion", "multipleResponseQuestion",
			"fillInTheBlankQuestion", "sequenceQuestion", "matchingQuestion",
			"multipleChoiceTextQuestion"];

	static function isGradedKind(kind:String):Boolean {
		for (var i:Number = 0; i < KINDS.length; i++) if (KINDS[i] == kind) return true;
		return false;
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
		if (typed == undefined) return 0;
		var t:String = trim(typed).toLowerCase();
		if (t == "") return 0;
		for (var i:Number = 0; i < slide.choices.length; i++) {
			if (trim(slide.choices[i].value).toLowerCase() == t) return 1;
		}
		return 0;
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
