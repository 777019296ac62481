// The core module's frame: the entry the quiz code of a published movie calls.
import tessaly.player.QuizPlayer;

this.initializeQuiz = function (parent, xml, width, height, quizId, standaloneMode, autoSize, frameRate, reportTemplate,
		freeMode) {
	// The wrapper's timeline would loop back past the frame that holds this module; a removed
	// module's functions no longer run, so the movie stays on this frame from now on.
	this._parent.stop();
	var player:QuizPlayer = new QuizPlayer(parent, xml, Number(width), Number(height), String(quizId), autoSize == true,
			reportTemplate);
	return player.api();
};
