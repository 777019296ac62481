// The core module's frame: the entry the quiz code of a published movie calls.
import tessaly.player.QuizPlayer;

this.initializeQuiz = function (parent, xml, width, height, quizId, standaloneMode, autoSize, frameRate, reportTemplate,
		freeMode) {
	var player:QuizPlayer = new QuizPlayer(parent, xml, Number(width), Number(height), String(quizId), autoSize == true,
			reportTemplate);
	return player.api();
};
