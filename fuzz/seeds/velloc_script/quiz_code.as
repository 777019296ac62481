function initDesc0()
{
	var s = "";
	s += "<quiz xmlns=\"urn:q\">\t\r\n\\\uD83D";
	return s;
}
function initQuiz(quizCore, parent, width, height, quizId, standaloneMode, autoSize, frameRate, freeMode)
{
	var s = "";
	s += initDesc0();
	var xml = new XML();
	xml.ignoreWhite = true;
	xml.parseXML(s);

	var quizApi = quizCore.initializeQuiz(parent, xml, width, height, quizId, standaloneMode, autoSize, frameRate, reportTemplate, freeMode);
	return quizApi;
}
/* the include */
var reportTemplate:String = "";
this.getQuizAPI = function() { return g_quizAPI; };
if (a != false) { b = 1.5; } else if (a == null) { b = 2; }
