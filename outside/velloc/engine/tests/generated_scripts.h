#pragma once
// The ActionScript the system's generators write, made here from their templates so that the
// engine's compiler is tested on the same shapes: the quiz code with its initDescN functions,
// the report template include, and the wrapper movie's preloader and start-up scripts.

#include <string>

namespace velloc_test {

// The quiz code of frame 0 for the player quiz XML (UTF-16 units): constants of at most 60000
// bytes, each returned by an initDescN function when there are several, joined once.
std::string QuizScript(const std::u16string& quizXml);
// The same built by adding portions of 1024 units to a string, functions of 41 portions: the
// shape of earlier movies, which the compiler still takes.
std::string ConcatenatedQuizScript(const std::u16string& quizXml);
// The include that declares reportTemplate.
std::string ReportTemplateScript(const std::u16string& reportXml);

// The wrapper movie's scripts with their placeholders filled.
std::string StartPreloaderScript(const std::string& preloaderSprite);
std::string InitQuizScript(const std::string& resourceInstance, const std::string& coreInstance, int width, int height,
                           const std::string& quizId, int frameRate, const std::string& plugins);
std::string ShowConnectorScript(const std::string& connectorInstance);

}  // namespace velloc_test
