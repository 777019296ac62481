#pragma once
// The quiz as the publishing side sees it: a quiz file opened through its archive, its index
// parsed and loaded into the document model, plus the preview image named by its
// "properties.xml". It saves the quiz file (with its title) and builds the quiz movies.

#include <cstdint>
#include <memory>
#include <string>

namespace libquizdom {
class IQuiz;
}  // namespace libquizdom

namespace libLumbrel {

class IAS3GenerationSettings;
class ICompressionSettings;
class ICustomBuildStepListeners;
class IQuizArchive;
class IQuizResourceConversionListener;
class ISkin;
class ISkins;

// Values of GetQuizType.
constexpr std::int32_t kQuizTypeGraded = 1;
constexpr std::int32_t kQuizTypeSurvey = 2;

class IQuiz {
public:
  // std::logic_error "quiz is not loaded" without a document.
  virtual libquizdom::IQuiz& GetQuizDocument() = 0;
  virtual const libquizdom::IQuiz& GetQuizDocument() const = 0;
  // kQuizTypeGraded or kQuizTypeSurvey.
  virtual std::int32_t GetQuizType() const = 0;
  // Absolute; empty for the empty quiz.
  virtual std::wstring GetPath() const = 0;
  virtual std::wstring GetTitle() const = 0;
  // Changes the quiz in memory (the document and what the movies are made from); Save
  // writes it to the file.
  virtual void SetTitle(const std::wstring& title) = 0;
  // Writes the quiz file to the path (empty: its own path) and from then on works on that
  // path: a copy of the file when the title is the one it holds, else the same members with
  // the index carrying the new title.
  virtual void Save(const std::wstring& path) = 0;
  // The AS2 resources movie of the quiz. The listener holder and the conversion listener may
  // be null; `keep` keeps the run's generation folder.
  virtual void GenerateFlashQuizResources(const std::wstring& outputPath, const ICompressionSettings& compression,
                                          const ICustomBuildStepListeners* listeners,
                                          IQuizResourceConversionListener* conversionListener, bool keep) = 0;
  // The complete AS3 quiz movie; arguments as above.
  virtual void GenerateAs3Swf(const std::wstring& outputPath, const IAS3GenerationSettings& settings,
                              const ICompressionSettings& compression, const ICustomBuildStepListeners* listeners,
                              IQuizResourceConversionListener* conversionListener, bool keep) = 0;
  // The archive member name of the preview image; empty when the quiz has none.
  virtual std::wstring GetPreviewSrc() const = 0;
  virtual void SetPreviewSrc(const std::wstring& source) = 0;
  virtual bool HasScreenshot() const = 0;
  // Writes the preview image to the path; does nothing without one.
  virtual void ExtractScreenshot(const std::wstring& outputPath) = 0;
  virtual IQuizArchive& GetArchive() = 0;
  // The skin the quiz names, or the first skin when it names none or one not loaded.
  virtual ISkin& FindQuizSkin(const ISkins& skins) const = 0;
  virtual ~IQuiz() = default;
};

// The quiz index (quiz.xml's bytes) with the root element's "title" attribute holding the
// title: only that value changes (or the attribute is added after the element's name), every
// other byte stays as it was. std::runtime_error "can't save quiz file" for an index the quiz
// parser would not read or one not in an ASCII-based encoding.
std::string SetIndexTitle(const std::string& index, const std::wstring& title);

class CQuiz : public IQuiz {
public:
  // The empty quiz: a temporary archive holding only the empty index, nothing parsed.
  CQuiz();
  // Opens the quiz file; with `create` it is first replaced by (or made as) a new quiz file
  // holding only the empty index. Throws the archive's errors, std::runtime_error
  // "quiz parsing error" (the parser's diagnostic nested) when the index does not validate
  // even after characters XML cannot carry were removed, "unknown exception during quiz
  // parsing" (the cause nested) for any other failure of the binding, and the loader's errors.
  CQuiz(const std::wstring& path, bool create);
  ~CQuiz() override;
  CQuiz(const CQuiz&) = delete;
  CQuiz& operator=(const CQuiz&) = delete;

  libquizdom::IQuiz& GetQuizDocument() override;
  const libquizdom::IQuiz& GetQuizDocument() const override;
  std::int32_t GetQuizType() const override;
  std::wstring GetPath() const override;
  std::wstring GetTitle() const override;
  void SetTitle(const std::wstring& title) override;
  // std::runtime_error "can't copy quiz file" when the copy fails, "can't save quiz file"
  // when the file with the new title cannot be written; the quiz then stays on its old path
  // and the file at the path as it was.
  void Save(const std::wstring& path) override;
  // std::logic_error "quiz is not loaded" or "quiz xml not loaded", then the run's errors.
  void GenerateFlashQuizResources(const std::wstring& outputPath, const ICompressionSettings& compression,
                                  const ICustomBuildStepListeners* listeners,
                                  IQuizResourceConversionListener* conversionListener, bool keep) override;
  void GenerateAs3Swf(const std::wstring& outputPath, const IAS3GenerationSettings& settings,
                      const ICompressionSettings& compression, const ICustomBuildStepListeners* listeners,
                      IQuizResourceConversionListener* conversionListener, bool keep) override;
  std::wstring GetPreviewSrc() const override;
  void SetPreviewSrc(const std::wstring& source) override;
  bool HasScreenshot() const override;
  // std::runtime_error "screenshot source doesn't exist" when the archive lacks the member,
  // "can't copy to output folder" when the output cannot be written; an existing output
  // file is then left as it was.
  void ExtractScreenshot(const std::wstring& outputPath) override;
  IQuizArchive& GetArchive() override;
  // std::runtime_error "must be loaded at least one skin" for an empty collection.
  ISkin& FindQuizSkin(const ISkins& skins) const override;
  // A quiz never saved to a file of its own lives in its temporary archive: when this quiz
  // was opened from that file, the file lasts as long as this quiz rather than the other.
  void TakeTemporaryArchive(CQuiz& other);

  class Impl;

private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace libLumbrel
