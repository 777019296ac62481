/*
 * Puts a quiz's assets into a movie as exported objects and builds, beside it, the quiz document
 * that refers to them. The constructor copies the source quiz into playerQuiz_ with an empty asset
 * list. Each asset of the quiz then gets an exported item in the movie and a record that ties its
 * id to the name or class of that item. The HTML setters replace texts in the copied slides, so
 * the source quiz stays as it was. Videos can be announced early, which lets their conversion
 * start before their turn to be serialized.
 */
#include "libLumbrel/asset_serializer.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <stdexcept>

#include <image/codecs.h>

#include "fontdata/fontdata.h"
#include "kmtutils/file_data.h"
#include "kmtutils/htmlparser/font_resources.h"
#include "kmtutils/unicode.h"
#include "libLumbrel/compression_settings.h"
#include "libLumbrel/image_storage.h"
#include "libLumbrel/video_to_swf_exception.h"
#include "libquizdom/assets.h"
#include "libswfdom/collections.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/timeline.h"
#include "libswfdom/transform.h"

namespace libLumbrel {
namespace {

// The face of a font collection that was written for the family: the file holds the whole
// collection, so the engine must be told which face to read.
int FaceIndexOf(const std::wstring& fontFile, const std::wstring& family, bool bold, bool italic)
{
  std::ifstream in(kmtutils::EncodeUtf8(fontFile), std::ios::binary);
  char tag[4] = {};
  // A file that cannot be opened or holds fewer than four bytes fails the read and counts as a
  // plain font, whose face is 0.
  if (!in.read(tag, 4) || std::string(tag, 4) != "ttcf") return 0;
  const auto data = fontdata::GetFontData(family, bold, italic);
  // A family the font lookup does not know falls back to the first face of the collection.
  return data ? data->face_index : 0;
}

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Decodes the whole picture just to learn its size. Whatever standard exception the loading or
// decoding throws leaves as std::runtime_error, the type SerializeEquationAsset catches.
PixelSize ReadPixelSize(const std::wstring& path)
{
  try {
    const image::Bitmap bitmap = image::Decode(kmtutils::LoadFileData(path));
    return {static_cast<std::uint32_t>(bitmap.width()), static_cast<std::uint32_t>(bitmap.height())};
  } catch (const std::exception&) {
    throw std::runtime_error("Cannot open image file");
  }
}

// The html flag marks the text as markup; the setters below all build their text here so that none
// forgets it.
quizxml::CT_textRange HtmlText(const std::wstring& html)
{
  quizxml::CT_textRange text(html);
  text.html(true);
  return text;
}

}  // namespace

CAssetSerializer::CAssetSerializer(const ICompressionSettings& settings, libswfdom::CObjectsCollection& objects,
                                   libswfdom::CTimeLine& exportTimeline, const quizxml::CT_quiz& sourceQuiz,
                                   IVideoAssetProcessor* videoProcessor, const std::wstring& reportTemplatePath)
    : objects_(&objects),
      assets_(nullptr),
      exportTimeline_(&exportTimeline),
      settings_(&settings),
      videoProcessor_(videoProcessor),
      reportTemplatePath_(reportTemplatePath)
{
  playerQuiz_.title(sourceQuiz.title());
  playerQuiz_.type(sourceQuiz.type());
  if (sourceQuiz.settings()) playerQuiz_.settings(*sourceQuiz.settings());
  // questions_ is set only inside this branch, so hasQuestions_ must be tested before the pointer
  // is used.
  if (sourceQuiz.questions()) {
    playerQuiz_.questions(*sourceQuiz.questions());
    questions_ = &*playerQuiz_.questions();
    hasQuestions_ = true;
  }
  playerQuiz_.assets(quizxml::CT_assets());
  // Both pointers lead into playerQuiz_'s own copies. Assigning its questions or assets again
  // after this point could leave them dangling.
  assets_ = &*playerQuiz_.assets();
}

// The text a record uses to refer to its export. Here it is the export name itself;
// CAssetSerializerAs3 puts a package in front.
std::wstring CAssetSerializer::MakeAssetSource(const std::wstring& exportName) const { return exportName; }

void CAssetSerializer::AddExport(const std::wstring& objectId) { exportTimeline_->AddExport(exportFrame_, objectId); }

// The sprite takes its content from the movie file, so nothing is drawn on it here. Flash and
// converted video assets share this path.
void CAssetSerializer::AddExportedMovieSprite(const std::wstring& movieFile, const std::wstring& exportName)
{
  const auto sprite = objects_->CreateSprite();
  sprite->SetName(exportName);
  sprite->SetSourceFile(movieFile);
  AddExport(sprite->GetId());
}

// Wraps the picture in a sprite with one layer and one frame, placed at the origin without scaling
// or rotation. The export is the sprite, not the picture, so the name is set on the sprite.
void CAssetSerializer::AddExportedPictureSprite(const std::wstring& pictureFile, const std::wstring& exportName,
                                                std::uint32_t width, std::uint32_t height, int jpegQuality)
{
  const auto sprite = objects_->CreateSprite();
  sprite->SetName(exportName);
  const auto picture = sprite->GetObjects()->CreateImage(0.0f, 0.0f, static_cast<float>(width),
                                                         static_cast<float>(height), pictureFile);
  picture->SetSmoothing(true);
  // A jpegQuality of 0 means the quality is left unset, which is how callers ask for lossless
  // storage.
  if (jpegQuality > 0) picture->SetJpegQuality(jpegQuality);
  sprite->GetLayers()->AddLayer()->AddFrame()->ShowObject(0, picture->GetId(), libswfdom::kIdentityMatrix);
  AddExport(sprite->GetId());
}

void CAssetSerializer::SerializeFlashAsset(const libquizdom::IFlashAsset& asset, const std::wstring& filePath,
                                           const std::wstring& exportName)
{
  AddExportedMovieSprite(filePath, exportName);
  assets_->flash().push_back(
      quizxml::CT_flashAsset(asset.GetId(), MakeAssetSource(exportName), asset.GetWidth(), asset.GetHeight()));
}

void CAssetSerializer::SerializeEquationAsset(const libquizdom::IEquationAsset& asset, const std::wstring& filePath,
                                              const std::wstring& exportName)
{
  // The editor stores an equation as its picture: the player shows it as it shows an image. A
  // file that is no picture the movie can hold (an older metafile) gets an empty sprite, so
  // that the player finds the export, sees nothing in it and names the equation as missing
  // instead of the publish failing.
  std::optional<PixelSize> size;
  try {
    size = ReadPixelSize(filePath);
  } catch (const std::runtime_error&) {
  }
  // A picture that decodes to a zero width or height is treated like one that does not decode.
  // Equations pass quality 0 and so stay lossless.
  if (size && size->width > 0 && size->height > 0) {
    AddExportedPictureSprite(filePath, exportName, size->width, size->height, 0);
  } else {
    const auto sprite = objects_->CreateSprite();
    sprite->SetName(exportName);
    AddExport(sprite->GetId());
  }
  // The record is added for the empty sprite too, so the id still resolves to an existing export.
  assets_->equation().push_back(quizxml::CT_equationAsset(asset.GetId(), MakeAssetSource(exportName)));
}

void CAssetSerializer::PrepareVideoAsset(const std::wstring& filePath)
{
  // Without a processor this does nothing; the missing processor is reported by
  // SerializeVideoAsset instead.
  if (videoProcessor_) videoProcessor_->PrepareVideo(filePath);
}

void CAssetSerializer::SerializeVideoAsset(const libquizdom::IVideoAsset& asset, const std::wstring& filePath,
                                           const std::wstring& exportName)
{
  if (!videoProcessor_) throw std::logic_error("video asset processor is not set");
  std::wstring movie;
  try {
    // Must get the same path as PrepareVideoAsset did for the started conversion to be picked up.
    // A failure leaves before any sprite or record is added.
    movie = videoProcessor_->ProcessVideo(filePath);
  } catch (const libvideotoswf::CVideoToSwfException& e) {
    // The author knows the video by its name in the quiz, not by its exported copy's.
    throw libvideotoswf::CVideoToSwfException(e.GetText(), asset.GetSource());
  }
  AddExportedMovieSprite(movie, exportName);
  assets_->video().push_back(quizxml::CT_videoAsset(asset.GetId(), MakeAssetSource(exportName)));
}

void CAssetSerializer::SerializeFontAsset(const libquizdom::IFontAsset& asset, const std::wstring& fontFilePath,
                                          const std::wstring& characters, const std::wstring& exportName,
                                          const std::vector<std::wstring>& fallbackFontFiles)
{
  CreateFontObject(exportName, fontFilePath, characters, asset.GetFamily(), asset.IsBold(), asset.IsItalic(),
                   fallbackFontFiles);
  // The record holds exportName directly, not through MakeAssetSource, because CreateFontObject
  // sets that same text as the font's alternate name.
  assets_->font().push_back(
      quizxml::CT_fontAsset(asset.GetId(), exportName, asset.IsBold(), asset.IsItalic(), asset.GetFamily()));
}

void CAssetSerializer::SerializeSoundAsset(const libquizdom::ISoundAsset& asset, const std::wstring& filePath,
                                           const std::wstring& exportName)
{
  const auto sound = objects_->CreateSound(filePath);
  sound->SetName(exportName);
  sound->SetMp3Bitrate(settings_->GetAudioBitrate());
  AddExport(sound->GetId());
  assets_->sound().push_back(quizxml::CT_soundAsset(asset.GetId(), MakeAssetSource(exportName)));
}

void CAssetSerializer::SerializeImageAsset(const libquizdom::IImageAsset& asset, const std::wstring& filePath,
                                           const std::wstring& exportName)
{
  std::uint32_t width = asset.GetWidth();
  std::uint32_t height = asset.GetHeight();
  // Each missing dimension is filled from the file on its own: an asset of 0 by 300 with a picture
  // of 800 by 600 becomes 800 by 300. With both given, the picture is not decoded for its size.
  if (width == 0 || height == 0) {
    const PixelSize size = ReadPixelSize(filePath);
    if (width == 0) width = size.width;
    if (height == 0) height = size.height;
  }
  const int compression = settings_->GetImageCompressionType();
  // The picture's content is examined only in smart mode; the JPEG setting decides without it.
  const bool lossy = compression == kImageCompressionJpeg ||
                     (compression == kImageCompressionSmart && IsPhotoLikeImage(filePath));

  // A quality of 0 would read as "lossless" to the engine.
  AddExportedPictureSprite(filePath, exportName, width, height, lossy ? std::max(1, settings_->GetJpegQuality()) : 0);

  // Records the resolved size, the same one the sprite's picture got, rather than the asset's
  // possibly zero values.
  quizxml::CT_imageAsset record(asset.GetId(), MakeAssetSource(exportName));
  record.width(width);
  record.height(height);
  assets_->image().push_back(record);
}

void CAssetSerializer::SerializeFontResource(const kmtutils::htmlparser::IFontResource& resource,
                                             const std::wstring& fontFilePath, bool bold, bool italic,
                                             const std::vector<std::wstring>& fallbackFontFiles)
{
  const auto& charset = resource.GetCharset(bold, italic);
  // A style in which no characters were collected gets no font object. Otherwise the font is
  // exported under the resource's own id, and no asset record is added.
  if (charset.IsEmpty()) return;
  CreateFontObject(resource.GetFont().GetId(), fontFilePath, charset.GetCharacters(), resource.GetFont().GetFamily(),
                   bold, italic, fallbackFontFiles);
}

void CAssetSerializer::CreateFontObject(const std::wstring& name, const std::wstring& fontFile,
                                        const std::wstring& characters, const std::wstring& family, bool bold,
                                        bool italic, const std::vector<std::wstring>& fallbackFontFiles)
{
  const auto font = objects_->CreateFont();
  font->SetAlternateName(name);
  font->SetSourceFile(fontFile);
  // The family matters only for a font collection; for a single font file the index is 0.
  font->SetFaceIndex(FaceIndexOf(fontFile, family, bold, italic));
  font->SetChars(characters);
  font->SetStyle(bold, italic);
  // Substitutes are added in the order the caller lists them.
  for (const auto& file : fallbackFontFiles) font->AddSubstituteFont(file);
  exportTimeline_->AddFontExport(exportFrame_, font->GetId());
}

// Returns a slide inside playerQuiz_, or null when the quiz has no questions or the index is too
// high: with three questions, 0 to 2 are valid and 3 gives null.
quizxml::CT_basicSlide* CAssetSerializer::FindSlide(std::uint32_t slideIndex)
{
  if (!hasQuestions_ || slideIndex >= questions_->question().size()) return nullptr;
  return &questions_->question()[slideIndex];
}

void CAssetSerializer::SetDirectionHtml(std::uint32_t slideIndex, const std::wstring& html)
{
  if (auto* slide = FindSlide(slideIndex)) slide->direction(HtmlText(html));
}

void CAssetSerializer::SetDescriptionHtml(std::uint32_t slideIndex, const std::wstring& html)
{
  // dynamic_cast of a null slide gives null, so a bad index and a slide of another type are both
  // ignored silently. The feedback setters below rely on the same rule.
  if (auto* blank = dynamic_cast<quizxml::CT_blankSlide*>(FindSlide(slideIndex))) blank->description(HtmlText(html));
}

void CAssetSerializer::SetCorrectFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html)
{
  if (auto* graded = dynamic_cast<quizxml::CT_gradedQuestion*>(FindSlide(slideIndex))) {
    graded->correctAnswerFeedback(HtmlText(html));
  }
}

void CAssetSerializer::SetPartialFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html)
{
  if (auto* graded = dynamic_cast<quizxml::CT_gradedQuestion*>(FindSlide(slideIndex))) {
    graded->partialAnswerFeedback(HtmlText(html));
  }
}

void CAssetSerializer::SetIncorrectFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html)
{
  if (auto* graded = dynamic_cast<quizxml::CT_gradedQuestion*>(FindSlide(slideIndex))) {
    graded->incorrectAnswerFeedback(HtmlText(html));
  }
}

void CAssetSerializer::SetAnswerFeedbackHtml(std::uint32_t slideIndex, const std::wstring& html)
{
  auto* slide = FindSlide(slideIndex);
  // Blank slides and survey questions each have their own answerFeedback, so the type is tested in
  // turn; any other slide is left unchanged.
  if (auto* blank = dynamic_cast<quizxml::CT_blankSlide*>(slide)) {
    blank->answerFeedback(HtmlText(html));
  } else if (auto* survey = dynamic_cast<quizxml::CT_surveyQuestion*>(slide)) {
    survey->answerFeedback(HtmlText(html));
  }
}

// The file is attached to the movie directly under a class name, without a sprite, so the export
// name is not used.
void CAssetSerializerAs3::SerializeFlashAsset(const libquizdom::IFlashAsset& asset, const std::wstring& filePath,
                                              const std::wstring&)
{
  libswfdom::CMovieObject* movie = Objects().GetMovie();
  if (!movie) throw std::logic_error("object collection has no movie");
  // The counter keeps class names distinct within this serializer: with package "res" and a count
  // of 4 the class is "res.Swf4", and the next one "res.Swf5".
  const std::wstring className = movie->GetResourcesPackage() + L".Swf" + std::to_wstring(flashCount_++);
  movie->AddAs3Export(filePath, className, 1);
  Assets().flash().push_back(quizxml::CT_flashAsset(asset.GetId(), className, asset.GetWidth(), asset.GetHeight()));
}

// Gives the qualified class name, such as "res.img3" for package "res" and export name "img3". The
// package is read from the movie on each call, so it should not change between assets.
std::wstring CAssetSerializerAs3::MakeAssetSource(const std::wstring& exportName) const
{
  libswfdom::CMovieObject* movie = Objects().GetMovie();
  if (!movie) throw std::logic_error("object collection has no movie");
  return movie->GetResourcesPackage() + L"." + exportName;
}

}  // namespace libLumbrel
