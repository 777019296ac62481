// The LMS connector's frame: the wrapper movie of an LMS publish calls initialize with the quiz
// API before it starts the quiz.
import tessaly.player.LmsConnector;

this.initialize = function (quizApi) {
	this.connector = new LmsConnector(quizApi);
};
