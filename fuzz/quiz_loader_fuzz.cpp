// A "quiz.xml" comes from the user's file: any bytes either fail to parse, fail to load with a
// standard exception, or load into a model that reads and destroys cleanly. Both the validated
// parse (as the publishing quiz opens files) and an unvalidated one (which lets the loader's
// own checks see documents the schema would refuse) are tried.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <libquizdom/quiz_reader.h>
#include <quizxml/quiz_document.h>
#include <xerces_platform/initializer.h>

namespace {

void Load(const std::string& bytes, xml_schema::flags flags)
{
  std::unique_ptr<quizxml::quiz> document;
  try {
    document = quizxml::ParseQuiz(bytes, flags);
  } catch (const std::exception&) {
    return;
  }
  libquizdom::CQuiz quiz(nullptr);
  try {
    libquizdom::ReadQuiz(quiz, *document);
  } catch (const std::exception&) {
    // What was read so far stays in the model and must still be readable.
  }
  const libquizdom::IQuestions& slides = quiz.GetQuestions();
  for (std::uint32_t i = 0; i < slides.GetCount(); ++i) {
    const libquizdom::IBasicSlide& slide = slides.GetItem(i);
    (void)slide.GetDirection().GetText();
    if (slide.HasImage()) (void)slide.GetImage().GetSource();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static xerces_platform::CInitializer xerces;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Load(bytes, 0);
  Load(bytes, xml_schema::flags::dont_validate);
  return 0;
}
