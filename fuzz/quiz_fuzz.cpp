// Quiz files come from anyone: any bytes either give a validated quiz, which then writes, or
// fail with the binding's exceptions.
#include <cstddef>
#include <cstdint>
#include <string>

#include <quizxml/quiz_document.h>
#include <xerces_platform/initializer.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const xerces_platform::CInitializer xerces;
  try {
    const auto quiz = quizxml::ParseQuiz(std::string(reinterpret_cast<const char*>(data), size));
    quizxml::SerializeQuiz(*quiz);
  } catch (const xml_schema::exception&) {
  }
  return 0;
}
