/*
 * Reopens the core's current quiz from its archive path and hands out the document of the reopened
 * quiz. The source keeps the raw core pointer, so the core must outlive it; a null core throws
 * only when OpenQuiz is called.
 */
#include "core_quiz_source.h"

#include <stdexcept>
#include <string>

#include "libLumbrel/core.h"
#include "libLumbrel/quiz_archive.h"

namespace wordexport {

namespace {

class CCoreQuizSource : public IQuizSource {
public:
  explicit CCoreQuizSource(libLumbrel::ICore* core) : core_(core) {}

  const libquizdom::IQuiz& OpenQuiz() override
  {
    if (!core_)
      throw std::logic_error("no publishing core to open the quiz with");
    // A copy: opening replaces the current quiz, and its archive with it.
    const std::wstring path = core_->GetCurrentQuiz().GetArchive().GetPath();
    return core_->OpenQuiz(path).GetQuizDocument();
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
