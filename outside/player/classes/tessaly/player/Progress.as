// An attempt in a short text for the LMS's suspend data: the slide shown, per slide the
// submits made and the grade, and per slide the answer graded or moved on with,
// "3|1:correct:10,2:incorrect:0,,|N0,AT;;T,N1" (slide 3 shown; slide 3's answer the second choice).
class tessaly.player.Progress {
	// SCORM 1.2 keeps 4096 characters: the answers give way before the place and the grades.
	static var LIMIT:Number = 4096;

	// answers: per slide, the answer as encode() writes it, or undefined.
	static function save(current:Number, tries:Array, grades:Array, count:Number, answers:Array):String {
		var parts:Array = [];
		var kept:Array = [];
		var any:Boolean = false;
		for (var i:Number = 0; i < count; i++) {
			var g = grades[i];
			parts.push(tries[i] == undefined ? "" : tries[i] + ":" + (g == undefined ? "" : g.result + ":" + g.points));
			kept.push(answers[i] == undefined ? "" : escape(answers[i]));
			if (answers[i] != undefined) any = true;
		}
		var text:String = (current + 1) + "|" + parts.join(",");
		var full:String = text + "|" + kept.join(",");
		return any && full.length <= LIMIT ? full : text;
	}

	// {current, tries, grades, answers}, or null when the text is not an attempt of a quiz of
	// this size. Answers that cannot be read are left out.
	static function restore(text:String, count:Number):Object {
		var sections:Array = text.split("|");
		if (sections.length < 2) return null;
		var current:Number = Number(sections[0]) - 1;
		if (isNaN(current) || current < 0 || current >= count || Math.floor(current) != current) return null;
		var parts:Array = sections[1].split(",");
		if (parts.length != count) return null;
		var tries:Array = [], grades:Array = [], answers:Array = [];
		for (var i:Number = 0; i < count; i++) {
			if (parts[i] == "") continue;
			var f:Array = parts[i].split(":");
			var n:Number = Number(f[0]);
			if (isNaN(n) || n < 0) return null;
			tries[i] = n;
			if (f.length == 3) {
				if (f[1] != "correct" && f[1] != "partial" && f[1] != "incorrect") return null;
				grades[i] = {result: f[1], points: Number(f[2])};
			}
		}
		var kept:Array = sections.length == 3 ? sections[2].split(",") : [];
		if (kept.length == count) {
			for (var k:Number = 0; k < count; k++) if (kept[k] != "") answers[k] = decode(unescape(kept[k]));
		}
		return {current: current, tries: tries, grades: grades, answers: answers};
	}

	// A response as text: "N2" a number, "S..." a text, "P12 30" a marked spot, "A..." a list
	// of those (";" between, "T"/"F" for ticks, nothing for a place left empty); ":" and the
	// text typed into the learner's own choice follow.
	static function encode(response, other):String {
		var text:String;
		if (response instanceof Array) {
			var items:Array = [];
			for (var i:Number = 0; i < response.length; i++) items.push(item(response[i]));
			text = "A" + items.join(";");
		} else {
			text = item(response);
		}
		return other == undefined ? text : text + ":" + escape(String(other));
	}

	static function item(value):String {
		if (value == undefined) return "";
		if (value === true) return "T";
		if (value === false) return "F";
		if (typeof value == "number") return "N" + value;
		if (typeof value == "object" && value.x != undefined) return "P" + Number(value.x) + " " + Number(value.y);
		return "S" + escape(String(value));
	}

	// {response, other}: what encode() wrote.
	static function decode(text:String):Object {
		var colon:Number = text.indexOf(":");
		var other = colon < 0 ? undefined : unescape(text.substring(colon + 1));
		var body:String = colon < 0 ? text : text.substring(0, colon);
		if (body.charAt(0) != "A") return {response: value(body), other: other};
		var list:Array = body.substring(1).split(";");
		var response:Array = [];
		for (var i:Number = 0; i < list.length; i++) response[i] = value(list[i]);
		return {response: response, other: other};
	}

	static function value(text:String) {
		var kind:String = text.charAt(0);
		if (kind == "T") return true;
		if (kind == "F") return false;
		if (kind == "N") return Number(text.substring(1));
		if (kind == "S") return unescape(text.substring(1));
		if (kind == "P") {
			var at:Array = text.substring(1).split(" ");
			var x:Number = Number(at[0]), y:Number = Number(at[1]);
			return at.length == 2 && !isNaN(x) && !isNaN(y) ? {x: x, y: y} : undefined;
		}
		return undefined;
	}
}
