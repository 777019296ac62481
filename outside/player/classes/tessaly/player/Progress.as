// An attempt in a short text for the LMS's suspend data: the slide shown, and per slide the
// submits made and the grade, "3|1:correct:10,2:incorrect:0,," (slide 3 shown).
class tessaly.player.Progress {
	static function save(current:Number, tries:Array, grades:Array, count:Number):String {
		var parts:Array = [];
		for (var i:Number = 0; i < count; i++) {
			var g = grades[i];
			parts.push(tries[i] == undefined ? "" : tries[i] + ":" + (g == undefined ? "" : g.result + ":" + g.points));
		}
		return (current + 1) + "|" + parts.join(",");
	}

	// {current, tries, grades}, or null when the text is not an attempt of a quiz of this size.
	static function restore(text:String, count:Number):Object {
		var bar:Number = text.indexOf("|");
		if (bar < 0) return null;
		var current:Number = Number(text.substring(0, bar)) - 1;
		if (isNaN(current) || current < 0 || current >= count || Math.floor(current) != current) return null;
		var parts:Array = text.substring(bar + 1).split(",");
		if (parts.length != count) return null;
		var tries:Array = [], grades:Array = [];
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
		return {current: current, tries: tries, grades: grades};
	}
}
