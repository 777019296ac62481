#include "core_quiz_source.h"

#include <stdexcept>

namespace wordexport {

namespace {

class CCoreQuizSource : public IQuizSource {
public:
  explicit CCoreQuizSource(libLumbrel::ICore* core) : core_(core) {}
  const libquizdom::IQuiz& OpenQuiz() override
  {
    (void)core_;
    throw std::logic_error("the publishing core cannot open quizzes yet");
  }

private:
  libLumbrel::ICore* core_;
};

}  // namespace

std::unique_ptr<IQuizSource> CreateCoreQuizSource(libLumbrel::ICore* core)
{
  return std::make_unique<CCoreQuizSource>(core);
}

}  // namespace wordexport
