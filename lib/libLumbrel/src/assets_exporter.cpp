/*
 * Writes the media and fonts of a quiz into a resource folder and hands each exported item to a
 * serializer. ExportAssets drives the run: videos are extracted first, then images, sounds,
 * videos, Flash movies and equations pass through one shared loop, and the fonts come last. Fonts
 * have two sources, the character sets collected from the quiz text and the font resources
 * gathered while rich text is turned into HTML, and both are saved through the same step that adds
 * fallback files. The name counters, the start tick and the lists of files already written live in
 * the exporter, so numbering runs on and a fallback file made for one font serves later ones.
 */
#include "libLumbrel/assets_exporter.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "fontdata/fontdata.h"
#include "kmtutils/file_data.h"
#include "kmtutils/htmlparser/font_resources.h"
#include "kmtutils/htmlparser/formatted_text_writer.h"
#include "kmtutils/paths.h"
#include "kmtutils/tick_count.h"
#include "libLumbrel/build_listeners.h"
#include "libLumbrel/quiz_charsets.h"
#include "libquizdom/assets.h"
#include "libquizdom/quiz.h"
#include "libquizdom/slides.h"
#include "libquizdom/text_range.h"
#include "native_path.h"

namespace libLumbrel {
namespace {

// Appended to the characters of each font asset, so a font whose own set is empty is still
// exported with these two.
constexpr wchar_t kSmileAndEllipsis[] = L"\u263A\u2026";

// Rich-text HTML with every face replaced by its font resource, whose character sets take
// the characters of each run.
std::wstring ApplyFontResourcesToText(const libquizdom::ITextRange& text,
                                      kmtutils::htmlparser::IFontResources& resources)
{
  kmtutils::htmlparser::CFormattedTextWriter writer;
  // The resources are applied to a copy, because the quiz text is const here and must keep its own
  // faces.
  const auto clone = text.GetFormattedText().Clone();
  writer.ApplyFontResources(*clone, resources);
  return writer.Write(*clone);
}

}  // namespace

// Maps the two registered fallback names to the families whose data is loaded. Other names pass
// through unchanged, so mapping twice is harmless: Batang gives WenQuanYi Micro Hei, and that name
// gives itself.
std::wstring GetInstalledFallbackFace(const std::wstring& face)
{
  if (face == L"Arial Unicode MS") return L"DejaVu Sans";
  if (face == L"Batang") return L"WenQuanYi Micro Hei";
  return face;
}

CAssetsExporter::CAssetsExporter(IQuizTextCollector& textCollector, IQuizResourceConversionListener* listener)
    : CAssetsExporter(textCollector, listener, [] { return std::make_unique<CQuizCharsets>(); })
{
}

// Only a pointer to the collector is kept, so it must outlive the exporter. The listener may be
// null, which turns the progress and start events off. The tick is read once and becomes part of
// each asset name this exporter makes.
CAssetsExporter::CAssetsExporter(IQuizTextCollector& textCollector, IQuizResourceConversionListener* listener,
                                 CharsetsFactory makeCharsets)
    : textCollector_(&textCollector),
      tick_(kmtutils::GetTickCount()),
      listener_(listener),
      makeCharsets_(std::move(makeCharsets))
{
  // The member is tested, not the parameter, which has already been moved from. ExportCharsetFonts
  // calls the factory without a check of its own.
  if (!makeCharsets_) throw std::invalid_argument("character set factory is empty");
}

// Has to run before any font is saved: with no face registered the fallback lists stay empty, and
// a font without data of its own then makes the export throw.
void CAssetsExporter::RegisterFallbackFonts()
{
  fallbackFaces_.insert(L"Arial Unicode MS");
  fallbackFaces_.insert(L"Batang");
}

// The counter is used first and raised afterwards, so names made within the same second still
// differ: a counter of 4 ends the name in _4 and is left at 5.
std::wstring CAssetsExporter::MakeExportName(AssetKind kind, std::uint32_t& counter) const
{
  return GetExportNamePrefix(kind) + MakeUniqueSuffix(kmtutils::GetLocalTime(), tick_, counter++);
}

// The number is used up even if the file is then not written, so the font files in a folder may
// have gaps in their numbering.
std::wstring CAssetsExporter::MakeFontFilePath(const std::wstring& resourceFolder)
{
  return kmtutils::AddTrailingSlash(resourceFolder) + L"font_" + std::to_wstring(fontCount_++) + L".ttf";
}

// Counts one item against the total. A font step is counted without a report, because
// FontFileWritten then moves the bar file by file; for other kinds, 4 of 10 items reports 0.4.
void CAssetsExporter::StepProgress(bool fontStep)
{
  if (!listener_ || progressTotal_ == 0) return;
  ++progressCount_;
  if (fontStep) return;
  progressShown_ = static_cast<float>(progressCount_) / static_cast<float>(progressTotal_);
  listener_->OnResourceConversionProgress(progressShown_);
}

// Moves the bar half of the way from what is shown to the end of the current step, since the
// number of files a font needs is not known beforehand. With 0.8 shown and 9 of 10 items counted,
// the next files report 0.85 and then 0.875.
void CAssetsExporter::FontFileWritten()
{
  if (!listener_ || progressTotal_ == 0) return;
  // Rich-text fonts have no share of the total: they fill what is left of the bar.
  const float end = std::min(1.0f, static_cast<float>(progressCount_) / static_cast<float>(progressTotal_));
  // Keeps the bar from moving backwards or repeating a value once it has reached the end of the
  // step.
  if (!(end > progressShown_)) return;
  progressShown_ += (end - progressShown_) / 2;
  listener_->OnResourceConversionProgress(progressShown_);
}

// Progress moves only for a file that was really saved; a face without data returns false and
// leaves the bar alone.
bool CAssetsExporter::WriteFontFile(const std::wstring& path, const std::wstring& face, bool bold, bool italic)
{
  if (!SaveFontFile(path, face, bold, italic)) return false;
  FontFileWritten();
  return true;
}

void CAssetsExporter::StartKind(AssetKind kind)
{
  if (listener_) listener_->OnResourceConversionStart(static_cast<unsigned>(kind));
}

// Runs one kind of asset through the common steps; an empty collection returns before the start
// event. When named is given, its entry i belongs to asset i, so it must be built from the same
// collection in the same order, and the counter is left alone because those names have already
// taken their numbers.
template <typename Collection, typename Export>
void CAssetsExporter::ExportAssetsOfKind(const Collection& assets, AssetKind kind, std::uint32_t& counter,
                                         const std::wstring& resourceFolder, Export&& exportOne,
                                         const std::vector<NamedFile>* named)
{
  if (assets.GetCount() == 0) return;
  StartKind(kind);
  for (std::uint32_t i = 0; i < assets.GetCount(); ++i) {
    const auto& asset = assets.GetItem(i);
    // Reported before the asset is exported, so the last asset of a run shows its share while its
    // work is still to be done.
    StepProgress();
    if (named) {
      exportOne(asset, named->at(i).path, named->at(i).name);
      continue;
    }
    const std::wstring exportName = MakeExportName(kind, counter);
    const std::wstring filePath = MakeAssetFilePath(resourceFolder, exportName, asset.GetSource());
    exportOne(asset, filePath, exportName);
  }
}

// Names and extracts all videos ahead of their turn in ExportAssets. The names are returned
// because a second call of MakeExportName would give a different one, which would no longer match
// the file on disk.
std::vector<CAssetsExporter::NamedFile> CAssetsExporter::PrepareVideos(const libquizdom::IVideoAssets& videos,
                                                                       const std::wstring& resourceFolder,
                                                                       IAssetSerializer& serializer)
{
  std::vector<NamedFile> files;
  for (std::uint32_t i = 0; i < videos.GetCount(); ++i) {
    const libquizdom::IVideoAsset& video = videos.GetItem(i);
    NamedFile file;
    file.name = MakeExportName(AssetKind::Videos, videoCount_);
    file.path = MakeAssetFilePath(resourceFolder, file.name, video.GetSource());
    video.Extract(file.path);
    serializer.PrepareVideoAsset(file.path);
    files.push_back(std::move(file));
  }
  return files;
}

void CAssetsExporter::ExportAssets(const libquizdom::IQuiz& quiz, const std::wstring& resourceFolder,
                                   IAssetSerializer& serializer)
{
  RegisterFallbackFonts();
  const libquizdom::IAssets& assets = quiz.GetAssets();
  // All kinds share one bar, including the font assets: 3 images, 1 sound and 2 fonts make a total
  // of 6, and the first image reports 1/6.
  progressTotal_ = assets.GetSounds().GetCount() + assets.GetFlashes().GetCount() + assets.GetVideos().GetCount() +
                   assets.GetFonts().GetCount() + assets.GetImages().GetCount() + assets.GetEquations().GetCount();

  // Videos convert in the background while the pictures and sounds export, which is most of
  // the export's own time; their step below then reports each conversion in turn.
  const std::vector<NamedFile> videos = PrepareVideos(assets.GetVideos(), resourceFolder, serializer);
  ExportAssetsOfKind(assets.GetImages(), AssetKind::Images, imageCount_, resourceFolder,
                     [&](const libquizdom::IImageAsset& asset, const std::wstring& path, const std::wstring& name) {
                       asset.Extract(path, 0, 0);
                       serializer.SerializeImageAsset(asset, path, name);
                     });
  ExportAssetsOfKind(assets.GetSounds(), AssetKind::Sounds, soundCount_, resourceFolder,
                     [&](const libquizdom::ISoundAsset& asset, const std::wstring& path, const std::wstring& name) {
                       asset.Extract(path);
                       serializer.SerializeSoundAsset(asset, path, name);
                     });
  ExportAssetsOfKind(assets.GetVideos(), AssetKind::Videos, videoCount_, resourceFolder,
                     [&](const libquizdom::IVideoAsset& asset, const std::wstring& path, const std::wstring& name) {
                       // No Extract here: PrepareVideos has already put the file at this path.
                       serializer.SerializeVideoAsset(asset, path, name);
                     },
                     &videos);
  // Flash movies continue the numbering of the videos.
  ExportAssetsOfKind(assets.GetFlashes(), AssetKind::Flashes, videoCount_, resourceFolder,
                     [&](const libquizdom::IFlashAsset& asset, const std::wstring& path, const std::wstring& name) {
                       asset.Extract(path);
                       serializer.SerializeFlashAsset(asset, path, name);
                     });
  ExportAssetsOfKind(assets.GetEquations(), AssetKind::Equations, equationCount_, resourceFolder,
                     [&](const libquizdom::IEquationAsset& asset, const std::wstring& path, const std::wstring& name) {
                       asset.Extract(path);
                       serializer.SerializeEquationAsset(asset, path, name);
                     });
  ExportCharsetFonts(quiz, resourceFolder, serializer);
  ExportRichTextFonts(quiz, resourceFolder, serializer);
  // Reported once at the end, because both font passes add to the list.
  if (listener_ && !charactersInNoFont_.empty()) listener_->OnCharactersInNoFont(charactersInNoFont_);
}

// Exports each font asset with the characters that the quiz text uses in it. If the collector
// finds no character set at all, the method returns before the start event and writes no font.
void CAssetsExporter::ExportCharsetFonts(const libquizdom::IQuiz& quiz, const std::wstring& resourceFolder,
                                         IAssetSerializer& serializer)
{
  // The sets are made anew for each call, so characters of an earlier quiz are not carried into
  // this one.
  const std::unique_ptr<IQuizCharsets> charsets = makeCharsets_();
  textCollector_->Collect(quiz, *charsets);
  if (charsets->GetCount() == 0) return;
  StartKind(AssetKind::Fonts);
  const libquizdom::IFontAssets& fonts = quiz.GetAssets().GetFonts();
  for (std::uint32_t i = 0; i < fonts.GetCount(); ++i) {
    const libquizdom::IFontAsset& font = fonts.GetItem(i);
    StepProgress(true);
    // The player draws these two itself, in every quiz-text font.
    const std::wstring characters = charsets->GetCharset(font).GetCharacters() + kSmileAndEllipsis;
    ExportFonts(font, characters, resourceFolder, serializer);
  }
}

void CAssetsExporter::ExportFonts(const libquizdom::IFontAsset& font, const std::wstring& characters,
                                  const std::wstring& resourceFolder, IAssetSerializer& serializer)
{
  // The name takes one number from fontCount_ and the file path below takes the next: starting at
  // 0, the name ends in _0 and the file is font_1.ttf. Fallback files written after that continue
  // from 2.
  const std::wstring exportName = MakeExportName(AssetKind::Fonts, fontCount_);
  const std::wstring fontFile = MakeFontFilePath(resourceFolder);
  const auto& fallback = SaveFontWithFallback(fontFile, font.GetFamily(), font.IsBold(), font.IsItalic(), resourceFolder);
  serializer.SerializeFontAsset(font, fontFile, characters, exportName, fallback);
  NoteCharactersInNoFont(characters);
}

// Works in two passes. The first turns the formatted texts of each slide into HTML and passes them
// to the serializer by slide index, which fills the shared font resources on the way. The files
// are written only afterwards, when the character sets hold the text of the whole quiz.
void CAssetsExporter::ExportRichTextFonts(const libquizdom::IQuiz& quiz, const std::wstring& resourceFolder,
                                          IAssetSerializer& serializer)
{
  kmtutils::htmlparser::CRandomGenerator stamps;
  kmtutils::htmlparser::CResourceNameGenerator names(L"fnt_", stamps);
  kmtutils::htmlparser::CFontResources resources(names);

  const auto& slides = quiz.GetQuestions();
  for (std::uint32_t index = 0; index < slides.GetCount(); ++index) {
    const libquizdom::IBasicSlide& slide = slides.GetItem(index);
    const auto apply = [&](const libquizdom::ITextRange& text, auto setter) {
      // A text without formatting is skipped, so its setter is not called and it adds no font
      // resource.
      if (text.HasFormattedText()) (serializer.*setter)(index, ApplyFontResourcesToText(text, resources));
    };
    apply(slide.GetDirection(), &IAssetSerializer::SetDirectionHtml);
    // The three casts are separate tests, not a chain, so a slide that has several of these
    // interfaces gets the texts of each.
    if (const auto* blank = dynamic_cast<const libquizdom::IBlankSlide*>(&slide)) {
      apply(blank->GetDescription(), &IAssetSerializer::SetDescriptionHtml);
      apply(blank->GetAnswerFeedback(), &IAssetSerializer::SetAnswerFeedbackHtml);
    }
    if (const auto* survey = dynamic_cast<const libquizdom::ISurveyQuestion*>(&slide)) {
      apply(survey->GetAnswerFeedback(), &IAssetSerializer::SetAnswerFeedbackHtml);
    }
    if (const auto* graded = dynamic_cast<const libquizdom::IGradedQuestion*>(&slide)) {
      apply(graded->GetCorrectFeedback(), &IAssetSerializer::SetCorrectFeedbackHtml);
      apply(graded->GetIncorrectFeedback(), &IAssetSerializer::SetIncorrectFeedbackHtml);
      apply(graded->GetPartialFeedback(), &IAssetSerializer::SetPartialFeedbackHtml);
    }
  }

  for (unsigned i = 0; i < resources.GetCount(); ++i) {
    const auto* resource = dynamic_cast<const kmtutils::htmlparser::IFontResource*>(&resources.GetItem(i));
    if (!resource) continue;
    // No start event here, and the count may pass the total.
    StepProgress(true);
    ExportFontResourceStyle(*resource, false, false, resourceFolder, serializer);
    ExportFontResourceStyle(*resource, false, true, resourceFolder, serializer);
    ExportFontResourceStyle(*resource, true, false, resourceFolder, serializer);
    ExportFontResourceStyle(*resource, true, true, resourceFolder, serializer);
  }
}

// An empty character set returns before a file number is taken, so a style that no text uses
// leaves no file. A resource used only in regular and bold therefore yields two main files, not
// four.
void CAssetsExporter::ExportFontResourceStyle(const kmtutils::htmlparser::IFontResource& resource, bool bold,
                                              bool italic, const std::wstring& resourceFolder,
                                              IAssetSerializer& serializer)
{
  if (resource.GetCharset(bold, italic).IsEmpty()) return;
  const std::wstring fontFile = MakeFontFilePath(resourceFolder);
  const auto& fallback = SaveFontWithFallback(fontFile, resource.GetFont().GetFamily(), bold, italic, resourceFolder);
  serializer.SerializeFontResource(resource, fontFile, bold, italic, fallback);
  NoteCharactersInNoFont(resource.GetCharset(bold, italic).GetCharacters());
}

// Adds each character once, in the order first met: after "ab", a call that brings "bc" leaves
// "abc".
void CAssetsExporter::NoteCharactersInNoFont(const std::wstring& characters)
{
  // The fallback faces fill what the face lacks; only what no font has is drawn as a box.
  for (const wchar_t c : fontdata::CharactersInNoFont(characters)) {
    if (charactersInNoFont_.find(c) == std::wstring::npos) charactersInNoFont_.push_back(c);
  }
}

// Saves a face together with the fallback files of its style and returns the paths of those. A
// face that is itself a fallback gets a list without it, so it is not named as its own fallback.
const std::vector<std::wstring>& CAssetsExporter::SaveFontWithFallback(const std::wstring& fontFile,
                                                                      const std::wstring& face, bool bold, bool italic,
                                                                      const std::wstring& resourceFolder)
{
  const std::vector<std::wstring>& fallback =
      IsFallbackFace(face) ? GetOtherFallbackFontFiles(face, bold, italic, resourceFolder)
                           : GetFallbackFontFiles(bold, italic, resourceFolder);
  // The write stands on the left so that it is tried in either case. A face without data is
  // accepted while at least one fallback file exists; with neither, the export stops.
  if (!WriteFontFile(fontFile, face, bold, italic) && fallback.empty()) {
    throw std::runtime_error("cannot create font data");
  }
  return fallback;
}

// Matches both the registered name and the family that replaces it: Arial Unicode MS matches by
// name, DejaVu Sans through SameFamily.
bool CAssetsExporter::IsFallbackFace(const std::wstring& face) const
{
  for (const auto& fallback : fallbackFaces_) {
    if (face == fallback || fontdata::SameFamily(face, GetInstalledFallbackFace(fallback))) return true;
  }
  return false;
}

const std::vector<std::wstring>& CAssetsExporter::GetOtherFallbackFontFiles(const std::wstring& face, bool bold,
                                                                           bool italic, const std::wstring& resourceFolder)
{
  const int style = (bold ? kBold : kRegular) | (italic ? kItalic : kRegular);
  const auto key = std::make_pair(style, face);
  // Found by key and not by content, so an empty list is remembered too and is not built again.
  if (const auto known = otherFallbackFiles_.find(key); known != otherFallbackFiles_.end()) return known->second;
  auto& files = otherFallbackFiles_[key];
  WriteFallbackFontFiles(bold, italic, resourceFolder, files, &face);
  return files;
}

const std::vector<std::wstring>& CAssetsExporter::GetFallbackFontFiles(bool bold, bool italic,
                                                                      const std::wstring& resourceFolder)
{
  // The first use creates an empty entry, and emptiness is the sign that the files are still to be
  // written. A style that yields no file is therefore tried again at the next call.
  auto& files = fallbackFiles_[(bold ? kBold : kRegular) | (italic ? kItalic : kRegular)];
  if (files.empty()) WriteFallbackFontFiles(bold, italic, resourceFolder, files);
  return files;
}

void CAssetsExporter::WriteFallbackFontFiles(bool bold, bool italic, const std::wstring& resourceFolder,
                                             std::vector<std::wstring>& files, const std::wstring* except)
{
  for (const auto& face : fallbackFaces_) {
    // Compared by registered name and by installed family, the same test as in IsFallbackFace, so
    // a face recognised there is also left out here.
    if (except && (*except == face || fontdata::SameFamily(*except, GetInstalledFallbackFace(face)))) continue;
    const std::wstring path = MakeFontFilePath(resourceFolder);
    // Only paths that were written are listed; a fallback face without data for this style is
    // passed over.
    if (WriteFontFile(path, GetInstalledFallbackFace(face), bold, italic)) files.push_back(path);
  }
}

bool CAssetsExporter::SaveFontFile(const std::wstring& path, const std::wstring& face, bool bold, bool italic)
{
  // The mapping happens here for every caller; WriteFallbackFontFiles passes names that are
  // already mapped, which stay as they are.
  const auto data = fontdata::GetFontData(GetInstalledFallbackFace(face), bold, italic);
  if (!data) return false;
  // A fallback face stands in for many fonts and styles: its megabytes are written once and
  // linked under each further name (written again where no link can be made).
  const auto written = fontFilesWritten_.find(data->file);
  if (written != fontFilesWritten_.end()) {
    std::error_code error;
    std::filesystem::create_hard_link(NativePath(written->second), NativePath(path), error);
    if (!error) return true;
  }
  if (!kmtutils::WriteFileData(path, data->bytes)) return false;
  // Data without a file name has no key to be found by and is written in full each time. After a
  // failed link, emplace keeps the first path.
  if (!data->file.empty()) fontFilesWritten_.emplace(data->file, path);
  return true;
}

}  // namespace libLumbrel
