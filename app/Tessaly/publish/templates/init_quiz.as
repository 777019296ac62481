/* Starts the quiz once the resource movie is in place. */
if (g_initialization == true)
{
	g_initialization = false;
	g_quizAPI = {SHOW_RES_ID}.initQuiz({SHOW_CORE_ID}, {SHOW_PARENT_ID}, {WIDTH}, {HEIGHT}, "{QUIZ_ID}", true, true, {FRAME_RATE}, true);
	{PLUGINS}
	if (username != undefined)
	{
		g_quizAPI.setUserName(username);
	}
	if (email != undefined)
	{
		g_quizAPI.setUserEmail(email);
	}
	if (userid != undefined)
	{
		g_quizAPI.setUserId(userid);
	}
	g_quizAPI.startQuiz();
	g_preloaderMovie.stopPreloader();
	this.getQuizAPI = function()
	{
		return g_quizAPI;
	};
}
