var quizSettings:Object = m_quizPlayer.quiz.settings;
if (m_quizPlayer.quiz.isSurvey)
{
	quizSettings.surveySettings.standalone = true;
}
else
{
	quizSettings.passedSettings.standalone = true;
	quizSettings.failedSettings.standalone = true;
}
addChild(DisplayObject(m_quizPlayer.playerWindow));
stage.quality = StageQuality.BEST;
if ({AUTO_SIZE})
{
	stage.scaleMode = StageScaleMode.NO_SCALE;
	stage.align = StageAlign.TOP_LEFT;
	m_quizPlayer.playerWindow.maximize();
}
else
{
	m_quizPlayer.playerWindow.setSize({WIDTH}, {HEIGHT});
}
m_quizPlayer.activate();
