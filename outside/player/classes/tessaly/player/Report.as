// The learner's report: the quiz's report template (<reportTemplate><subject/><body/>) filled
// with the learner, the score and the answers, shown on request and sent where the quiz's
// settings say ("sendResults", "sendResultsPassed", "sendResultsFailed" post it to an
// address; the e-mail settings open a message to the address).
import tessaly.player.Grading;

class tessaly.player.Report {
	var subjectTemplate:String;
	var bodyTemplate:String;
	var sends:Array;     // {url | email, when: "always" | "passed" | "failed", details}

	static var DEFAULT_SUBJECT:String = "Results of {QUIZ_TITLE}";
	static var SURVEY_BODY:String = "Survey: {QUIZ_TITLE}\nLearner: {USER}\n\n{ANSWERS}";
	var ownBody:Boolean;    // the quiz gave the body; else a survey's default leaves the score out
	static var DEFAULT_BODY:String = "Quiz: {QUIZ_TITLE}\nLearner: {USER}\nScore: {SCORE} of {MAX_SCORE} points ({PERCENT}%)\n" +
			"Passing score: {PASSING_SCORE}\nResult: {RESULT}\n\n{ANSWERS}";

	function Report(quizXml:XML, template:String) {
		subjectTemplate = DEFAULT_SUBJECT;
		bodyTemplate = DEFAULT_BODY;
		if (template != undefined && template != "") readTemplate(template);
		sends = [];
		readSettings(quizXml);
	}

	function readTemplate(text:String):Void {
		var xml:XML = new XML();
		xml.ignoreWhite = false;
		xml.parseXML(text);
		var root:XMLNode = element(xml);
		if (xml.status != 0 || root == null || local(root) != "reportTemplate") {
			// Not a template document: the text is the body.
			bodyTemplate = text;
			ownBody = true;
			return;
		}
		var subject:XMLNode = child(root, "subject");
		var body:XMLNode = child(root, "body");
		if (subject != null) subjectTemplate = textOf(subject);
		if (body != null) {
			bodyTemplate = textOf(body);
			ownBody = true;
		}
	}

	function readSettings(quizXml:XML):Void {
		var settings:XMLNode = child(child(element(quizXml), "settings"), "quiz");
		var kinds:Array = [["sendResults", "always"], ["sendResultsPassed", "passed"], ["sendResultsFailed", "failed"],
				["emailResults", "always"], ["emailResultsPassed", "passed"], ["emailResultsFailed", "failed"]];
		for (var i:Number = 0; i < kinds.length; i++) {
			var node:XMLNode = child(settings, kinds[i][0]);
			if (node == null || node.attributes.enabled != "true") continue;
			if (i < 3 && node.attributes.url != undefined && node.attributes.url != "") {
				sends.push({url: node.attributes.url, when: kinds[i][1]});
			} else if (i >= 3 && node.attributes.email != undefined && node.attributes.email != "") {
				sends.push({email: node.attributes.email, when: kinds[i][1], details: node.attributes.sendDetails != "false"});
			}
		}
	}

	// {subject, body} for the facts: title, user, userEmail, userId, points, maxPoints, percent,
	// passing, result, survey, answers. A survey has no score: its score fields are empty.
	function fill(facts:Object):Object {
		var values:Object = {QUIZ_TITLE: facts.title, USER: facts.user, USER_EMAIL: facts.userEmail, USER_ID: facts.userId,
				SCORE: facts.points, MAX_SCORE: facts.maxPoints, PERCENT: facts.percent, PASSING_SCORE: facts.passing,
				RESULT: facts.result, ANSWERS: facts.answers};
		if (facts.survey) values.SCORE = values.MAX_SCORE = values.PERCENT = values.PASSING_SCORE = values.RESULT = "";
		var body:String = facts.survey && !ownBody ? SURVEY_BODY : bodyTemplate;
		return {subject: replace(subjectTemplate, values), body: replace(body, values)};
	}

	// The sends that apply to the outcome, done; returns how many were made.
	function send(filled:Object, facts:Object, passed:Boolean):Number {
		var made:Number = 0;
		for (var i:Number = 0; i < sends.length; i++) {
			var s:Object = sends[i];
			if (s.when == "passed" && !passed || s.when == "failed" && passed) continue;
			if (s.url != undefined) {
				var form:LoadVars = new LoadVars();
				form.quizTitle = facts.title;
				form.userName = facts.user;
				form.userEmail = facts.userEmail;
				form.userId = facts.userId;
				if (!facts.survey) {
					form.score = facts.points;
					form.maxScore = facts.maxPoints;
					form.percent = facts.percent;
					form.result = facts.result;
				}
				form.subject = filled.subject;
				form.body = filled.body;
				form.sendAndLoad(s.url, new LoadVars(), "POST");
			} else {
				var body:String = s.details ? filled.body : filled.body.split("\n\n")[0];
				getURL("mailto:" + escape(s.email) + "?subject=" + escape(filled.subject) + "&body=" + escape(body));
			}
			made++;
		}
		return made;
	}

	// One pass: a value put in is never searched for names again.
	static function replace(text:String, values:Object):String {
		var out:String = "";
		var at:Number = 0;
		while (at < text.length) {
			var open:Number = text.indexOf("{", at);
			if (open < 0) break;
			var close:Number = text.indexOf("}", open);
			if (close < 0) break;
			var name:String = text.substring(open + 1, close);
			out += text.substring(at, open);
			if (values[name] != undefined) {
				out += String(values[name]);
				at = close + 1;
			} else {
				out += "{";
				at = open + 1;
			}
		}
		return out + text.substring(at);
	}

	// The learner's answer as text: the choices' own words; a choice the learner typed their own
	// answer into is followed by that text ("Other: violet").
	static function answerText(slide:Object, response, other):String {
		// A field shown and left empty is no answer either.
		if (response == undefined || typeof response == "string" && Grading.trim(response) == "") return "(no answer)";
		var parts:Array = [];
		var i:Number;
		switch (slide.form) {
		case "trueFalseQuestion":
		case "multipleChoiceQuestion":
			return choiceText(slide.choices[response], other);
		case "multipleResponseQuestion":
			for (i = 0; i < slide.choices.length; i++) if (response[i] == true) parts.push(choiceText(slide.choices[i], other));
			break;
		case "sequenceQuestion":
			for (i = 0; i < response.length; i++) parts.push(slide.choices[response[i]].value);
			break;
		case "matchingQuestion":
			for (i = 0; i < slide.premises.length; i++) {
				parts.push(plain(slide.premises[i].html) + " - " +
						(response[i] == undefined ? "(none)" : plain(slide.responses[response[i]].html)));
			}
			break;
		case "multipleChoiceTextQuestion":
			for (i = 0; i < slide.pieces.length; i++) {
				var piece = slide.pieces[i];
				if (piece.blank != undefined) parts.push(response[piece.blank] == undefined ? "(none)" : plain(piece.answers[response[piece.blank]]));
			}
			break;
		case "likert":
			for (i = 0; i < slide.statements.length; i++) {
				parts.push(slide.statements[i] + " - " + (response[i] == undefined ? "(none)" : slide.labels[response[i]]));
			}
			break;
		default:
			if (response instanceof Array) {
				for (i = 0; i < response.length; i++) parts.push(response[i] == undefined ? "(none)" : String(response[i]));
			} else {
				return String(response);
			}
		}
		return parts.length == 0 ? "(no answer)" : parts.join(", ");
	}

	static function choiceText(choice:Object, other):String {
		if (!choice.typeIn || other == undefined || Grading.trim(other) == "") return choice.value;
		return choice.value + ": " + Grading.trim(other);
	}

	// The answers of the attempt, a few lines a slide; others: per slide, the text typed into a
	// choice of the learner's own.
	static function answers(slides:Array, responses:Array, grades:Array, others:Array):String {
		var lines:Array = [];
		for (var i:Number = 0; i < slides.length; i++) {
			var slide:Object = slides[i];
			if (slide.kind == "blankSlide") continue;
			lines.push("Question " + (i + 1) + ": " + plain(slide.html));
			lines.push("Answer: " + answerText(slide, responses[i], others[i]));
			if (slide.graded) {
				var g = grades[i];
				lines.push("Result: " + (g == undefined ? "not answered" : g.result + ", " + g.points + " of " + slide.points + " points"));
			}
		}
		return lines.join("\n");
	}

	// Rich text as plain text: tags dropped, entities read.
	static function plain(html:String):String {
		var out:String = "";
		var inTag:Boolean = false;
		for (var i:Number = 0; i < html.length; i++) {
			var c:String = html.charAt(i);
			if (c == "<") inTag = true;
			else if (c == ">" && inTag) inTag = false;
			else if (!inTag) out += c;
		}
		var entities:Array = [["&lt;", "<"], ["&gt;", ">"], ["&quot;", "\""], ["&apos;", "'"], ["&#39;", "'"], ["&amp;", "&"]];
		for (var e:Number = 0; e < entities.length; e++) out = out.split(entities[e][0]).join(entities[e][1]);
		return out;
	}

	static function element(node:XMLNode):XMLNode {
		if (node == null) return null;
		for (var n:XMLNode = node.firstChild; n != null; n = n.nextSibling) if (n.nodeType == 1) return n;
		return null;
	}

	static function local(node:XMLNode):String {
		var colon:Number = node.nodeName.indexOf(":");
		return colon < 0 ? node.nodeName : node.nodeName.substring(colon + 1);
	}

	static function child(node:XMLNode, name:String):XMLNode {
		if (node == null) return null;
		for (var n:XMLNode = node.firstChild; n != null; n = n.nextSibling) if (n.nodeType == 1 && local(n) == name) return n;
		return null;
	}

	static function textOf(node:XMLNode):String {
		var out:String = "";
		for (var n:XMLNode = node.firstChild; n != null; n = n.nextSibling) out += n.nodeType == 3 ? n.nodeValue : textOf(n);
		return out;
	}
}
