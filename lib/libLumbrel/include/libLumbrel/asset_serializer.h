#pragma once
// Builds, for one publish run, the player's copy of the quiz with its new assets list, and the
// movie objects and exports of the exported assets. The AS3 form differs in the "src" values
// and in how flash movies enter the movie.

#include <cstdint>
#include <string>
#include <vector>

#include "libLumbrel/publishing_interfaces.h"
#include "quizxml/quiz.h"

namespace libswfdom {
class CObjectsCollection;
class CTimeLine;
class CFontObject;
}  // namespace libswfdom

namespace libLumbrel {

class ICompressionSettings;

class CAssetSerializer : public IAssetSerializer {
public:
  // Nothing is owned; all must outlive the serializer. The player quiz starts as a copy of
  // the source quiz's title, type, settings and questions with an empty assets list. The video
  // processor may be null for a quiz without videos.
  CAssetSerializer(const ICompressionSettings& settings, libswfdom::CObjectsCollection& objects,
                   libswfdom::CTimeLine& exportTimeline, const quizxml::CT_quiz& sourceQuiz,
                   IVideoAssetProcessor* videoProcessor, const std::wstring& reportTemplatePath);

  const quizxml::quiz& GetPlayerQuiz() const override { return playerQuiz_; }
  std::wstring GetReportTemplatePath() const override { return reportTemplatePath_; }

  void SerializeFlashAsset(const libquizdom::IFlashAsset& asset, const std::wstring& filePath,
                           const std::wstring& exportName) override;
  void SerializeEquationAsset(const libquizdom::IEquationAsset& asset, const std::wstring& filePath,
                              const std::wstring& exportName) override;
  void PrepareVideoAsset(const std::wstring& filePath) override;
  // The video is converted first; errors of the conversion end the run.
  void SerializeVideoAsset(const libquizdom::IVideoAsset& asset, const std::wstring& filePath,
                           const std::wstring& exportName) override;
  void SerializeFontAsset(const libquizdom::IFontAsset& asset, const std::wstring& fontFilePath,
                          const std::wstring& characters, const std::wstring& exportName,
                          const std::vector<std::wstring>& fallbackFontFiles) override;
  void SerializeSoundAsset(const libquizdom::ISoundAsset& asset, const std::wstring& filePath,
                           const std::wstring& exportName) override;
  // The image is stored lossy with the settings' JPEG quality under the JPEG type, or under
  // the smart type when IsPhotoLikeImage holds; otherwise lossless. A side the asset leaves at
  // 0 takes the exported file's pixel size. Image errors end the run.
  void SerializeImageAsset(const libquizdom::IImageAsset& asset, const std::wstring& filePath,
                           const std::wstring& exportName) override;
  // Nothing happens for a style whose character set is empty.
  void SerializeFontResource(const kmtutils::htmlparser::IFontResource& resource, const std::wstring& fontFilePath,
                             bool bold, bool italic, const std::vector<std::wstring>& fallbackFontFiles) override;

  // Each replaces the slide's text by the HTML, marked as HTML. An index past the slides, a
  // player quiz without questions, or a slide without that kind of text changes nothing.
  void SetDirectionHtml(std::uint32_t slideIndex, const std::wstring& html) override;
  void SetDescriptionHtml(std::uint32_t slideIndex, const std::wstring& html) override;
  void SetCorrectFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html) override;
  void SetPartialFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html) override;
  void SetIncorrectFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html) override;
  void SetAnswerFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html) override;

  // The "src" value of an asset record: the export name itself.
  virtual std::wstring MakeAssetSource(const std::wstring& exportName) const;

protected:
  libswfdom::CObjectsCollection& Objects() const { return *objects_; }
  quizxml::CT_assets& Assets() { return *assets_; }
  int GetExportFrame() const { return exportFrame_; }
  void SetExportFrameNumber(int frame) { exportFrame_ = frame; }
  // A sprite named with the export name, whose content is the movie file, exported.
  void AddExportedMovieSprite(const std::wstring& movieFile, const std::wstring& exportName);
  // A sprite named with the export name that shows the picture file at the origin, exported.
  // A JPEG quality of 0 stores the picture lossless.
  void AddExportedPictureSprite(const std::wstring& pictureFile, const std::wstring& exportName, std::uint32_t width,
                                std::uint32_t height, int jpegQuality);
  void AddExport(const std::wstring& objectId);

private:
  void CreateFontObject(const std::wstring& name, const std::wstring& fontFile, const std::wstring& characters,
                        const std::wstring& family, bool bold, bool italic,
                        const std::vector<std::wstring>& fallbackFontFiles);
  quizxml::CT_basicSlide* FindSlide(std::uint32_t slideIndex);

  libswfdom::CObjectsCollection* objects_;
  quizxml::CT_assets* assets_;
  libswfdom::CTimeLine* exportTimeline_;
  const ICompressionSettings* settings_;
  quizxml::CT_questions* questions_ = nullptr;
  bool hasQuestions_ = false;
  quizxml::quiz playerQuiz_;
  IVideoAssetProcessor* videoProcessor_;
  int exportFrame_ = 0;
  std::wstring reportTemplatePath_;
};

// The AS3 form: "src" values are classes of the movie's resources package, and flash movies
// are embedded as classes of their own instead of sprites.
class CAssetSerializerAs3 : public CAssetSerializer {
public:
  using CAssetSerializer::CAssetSerializer;

  // The movie is exported as the class "<package>.Swf<n>" (n counts from 0), which is also
  // the record's "src"; the export name is not used.
  void SerializeFlashAsset(const libquizdom::IFlashAsset& asset, const std::wstring& filePath,
                           const std::wstring& exportName) override;
  // "<resources package>.<export name>".
  std::wstring MakeAssetSource(const std::wstring& exportName) const override;
  // 1 when the movie shows a preloader, so that the exports follow it; 0 otherwise.
  void SetExportFrame(int frame) { SetExportFrameNumber(frame); }

private:
  std::uint32_t flashCount_ = 0;
};

}  // namespace libLumbrel
