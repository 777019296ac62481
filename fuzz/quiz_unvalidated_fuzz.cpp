// Quiz files read without validation (the tolerant read): the binding's own checks are all
// that stands between any bytes and the objects, so any bytes either give a quiz, which
// then writes, or fail with the binding's exceptions.
#include <cstddef>
#include <cstdint>
#include <string>

#include <quizxml/quiz_document.h>
#include <xerces_platform/initializer.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const xerces_platform::CInitializer xerces;
  try {
    const auto quiz =
        quizxml::ParseQuiz(std::string(reinterpret_cast<const char*>(data), size), xml_schema::flags::dont_validate);
    quizxml::SerializeQuiz(*quiz);
  } catch (const xml_schema::exception&) {
  }
  return 0;
}
