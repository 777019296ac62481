#pragma once
// The publishing side of the quiz builder: character sets of the embedded fonts and the text
// collector that fills them, the asset exporter and serializer, the video processor and the
// quiz code generators. Operations are declared in the order the publish run's callers and
// implementations are written against; keep that order when adding to an interface.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libquizdom/collection.h"
#include "quizxml/quiz.h"

namespace libquizdom {
class IQuiz;
class IFontAsset;
class IFlashAsset;
class IEquationAsset;
class IVideoAsset;
class ISoundAsset;
class IImageAsset;
}  // namespace libquizdom

namespace libswfdom {
class CMovieObject;
}  // namespace libswfdom

namespace kmtutils::htmlparser {
class IFontResource;
}  // namespace kmtutils::htmlparser

namespace libLumbrel {

// The characters that one embedded font must carry. Text is counted in UTF-16 code units,
// as the movie's font tables index glyphs.
class IQuizFontCharset {
public:
  // The font asset the set belongs to; it is the set's key, compared by identity.
  virtual const libquizdom::IFontAsset& GetFont() const = 0;
  // A copy of the collected characters, in the order first seen.
  virtual std::wstring GetCharacters() const = 0;
  virtual void AddText(const std::wstring& text) = 0;
  virtual ~IQuizFontCharset() = default;
};

// The character sets of one publish run, in the order of creation, one per font asset.
class IQuizCharsets : public libquizdom::ICollection<IQuizFontCharset> {
public:
  // The set of a font that already has one; std::out_of_range "no character set for the font"
  // otherwise.
  virtual const IQuizFontCharset& GetCharset(const libquizdom::IFontAsset& font) const = 0;
  // The set of the font, created empty on first use.
  virtual IQuizFontCharset& GetCharset(const libquizdom::IFontAsset& font) = 0;
};

class IQuizTextCollector {
public:
  // Adds every text the player draws in a quiz-text font to that font's set. Sets that exist
  // keep their characters; new ones are appended.
  virtual void Collect(const libquizdom::IQuiz& quiz, IQuizCharsets& charsets) = 0;
  virtual ~IQuizTextCollector() = default;
};

class IAssetSerializer;

class IAssetsExporter {
public:
  // Extracts every asset of the quiz into the resource folder under its export name, builds
  // the embedded fonts and hands each to the serializer.
  virtual void ExportAssets(const libquizdom::IQuiz& quiz, const std::wstring& resourceFolder,
                            IAssetSerializer& serializer) = 0;
  virtual ~IAssetsExporter() = default;
};

// Builds the player's copy of the quiz and the movie objects of the exported assets.
class IAssetSerializer {
public:
  virtual const quizxml::quiz& GetPlayerQuiz() const = 0;
  // Empty when the quiz has no report template.
  virtual std::wstring GetReportTemplatePath() const = 0;
  virtual void SerializeFlashAsset(const libquizdom::IFlashAsset& asset, const std::wstring& filePath,
                                   const std::wstring& exportName) = 0;
  // The file path is not used: an equation needs only its record.
  virtual void SerializeEquationAsset(const libquizdom::IEquationAsset& asset, const std::wstring& filePath,
                                      const std::wstring& exportName) = 0;
  // The video, already extracted to its path, may start converting now: its conversion then
  // runs while the other assets export, and SerializeVideoAsset takes its result.
  virtual void PrepareVideoAsset(const std::wstring& /*filePath*/) {}
  virtual void SerializeVideoAsset(const libquizdom::IVideoAsset& asset, const std::wstring& filePath,
                                   const std::wstring& exportName) = 0;
  virtual void SerializeFontAsset(const libquizdom::IFontAsset& asset, const std::wstring& fontFilePath,
                                  const std::wstring& characters, const std::wstring& exportName,
                                  const std::vector<std::wstring>& fallbackFontFiles) = 0;
  virtual void SerializeSoundAsset(const libquizdom::ISoundAsset& asset, const std::wstring& filePath,
                                   const std::wstring& exportName) = 0;
  virtual void SerializeImageAsset(const libquizdom::IImageAsset& asset, const std::wstring& filePath,
                                   const std::wstring& exportName) = 0;
  virtual void SerializeFontResource(const kmtutils::htmlparser::IFontResource& resource,
                                     const std::wstring& fontFilePath, bool bold, bool italic,
                                     const std::vector<std::wstring>& fallbackFontFiles) = 0;
  // The text setters replace a slide's text with HTML; an index past the slides is ignored.
  virtual void SetDirectionHtml(std::uint32_t slideIndex, const std::wstring& html) = 0;
  virtual void SetDescriptionHtml(std::uint32_t slideIndex, const std::wstring& html) = 0;
  // A second entry for the correct feedback that nothing calls; it keeps the slots after it
  // where implementations expect them and does what SetCorrectFeedbackHtml does.
  virtual void SetCorrectFeedbackHtmlSecondEntry(std::uint32_t slideIndex, const std::wstring& html)
  {
    SetCorrectFeedbackHtml(slideIndex, html);
  }
  virtual void SetCorrectFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html) = 0;
  virtual void SetPartialFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html) = 0;
  virtual void SetIncorrectFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html) = 0;
  virtual void SetAnswerFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html) = 0;
  virtual ~IAssetSerializer() = default;
};

class IVideoAssetProcessor {
public:
  // Converts the video file to a SWF movie and returns the movie's path.
  virtual std::wstring ProcessVideo(const std::wstring& videoFilePath) = 0;
  // May start the conversion that a later ProcessVideo of the same file reports.
  virtual void PrepareVideo(const std::wstring& /*videoFilePath*/) {}
  virtual ~IVideoAssetProcessor() = default;
};

class IQuizResourceSourceCodeGenerator {
public:
  // The generated main class of the player movie.
  class IMainClass {
  public:
    virtual ~IMainClass() = default;
    // Frame number to script text, in frame order.
    virtual std::map<int, std::wstring> GetFrameScripts() const = 0;
    // Replaces an earlier script of the frame.
    virtual void SetFrameScript(int frame, const std::wstring& script) = 0;
  };

  virtual std::shared_ptr<IMainClass> GenerateSource(const std::wstring& quizXml,
                                                     const std::wstring& reportTemplateXml) = 0;
  virtual std::wstring GenerateReportTemplateCode(const std::wstring& reportTemplateXml) = 0;
  virtual ~IQuizResourceSourceCodeGenerator() = default;
};

class IQuizResourceModuleGenerator {
public:
  // Exports the assets, serialises the player quiz and adds the quiz code to the movie.
  virtual void GenerateResources(const libquizdom::IQuiz& quiz, IAssetSerializer& serializer,
                                 const std::wstring& resourceFolder, libswfdom::CMovieObject& movie) = 0;
  virtual ~IQuizResourceModuleGenerator() = default;
};

}  // namespace libLumbrel
