#pragma once
// Exports every asset of a quiz for one publish run: each gets a unique export name, its file
// is extracted into the run's resource folder and it is handed to the serializer. The
// embedded fonts are built from the quiz-text character sets and from the faces that rich
// texts name.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kmtutils/clock.h"
#include "libLumbrel/export_names.h"
#include "libLumbrel/publishing_interfaces.h"
#include "libquizdom/assets.h"

namespace libquizdom {
class ITextRange;
}  // namespace libquizdom

namespace kmtutils::htmlparser {
class IFontResources;
}  // namespace kmtutils::htmlparser

namespace libLumbrel {

class IQuizResourceConversionListener;

class CAssetsExporter : public IAssetsExporter {
public:
  // Makes the empty character sets that the text collector fills.
  using CharsetsFactory = std::function<std::unique_ptr<IQuizCharsets>()>;

  // The collector and the listener are not owned; the listener may be null. The tick count of
  // construction goes into every export name of the run, with the local time of the name.
  // As below, filling a fresh CQuizCharsets on each export.
  CAssetsExporter(IQuizTextCollector& textCollector, IQuizResourceConversionListener* listener);
  CAssetsExporter(IQuizTextCollector& textCollector, IQuizResourceConversionListener* listener,
                  CharsetsFactory makeCharsets);

  // Images, sounds, videos, flash movies and equations in that order, then the fonts of the
  // character sets, then the fonts of rich texts; then the listener hears of the characters no
  // installed font has.
  void ExportAssets(const libquizdom::IQuiz& quiz, const std::wstring& resourceFolder,
                    IAssetSerializer& serializer) override;
  // One font asset with its characters. std::runtime_error "cannot create font data" when
  // neither the face nor any fallback face could be written.
  virtual void ExportFonts(const libquizdom::IFontAsset& font, const std::wstring& characters,
                           const std::wstring& resourceFolder, IAssetSerializer& serializer);

  // The characters of the fonts exported so far that no installed font has, each once.
  const std::wstring& GetCharactersInNoFont() const { return charactersInNoFont_; }

  // The faces whose files stand in for characters that a font lacks; they themselves get no
  // fallback files. ExportAssets registers "Arial Unicode MS" and "Batang".
  void RegisterFallbackFonts();

private:
  enum Style { kRegular = 0, kBold = 1, kItalic = 2, kBoldItalic = 3 };

  std::wstring MakeExportName(AssetKind kind, std::uint32_t& counter) const;
  std::wstring MakeFontFilePath(const std::wstring& resourceFolder);
  // One step more of the total; the bar goes to the step's end at once, or, for a font, as its
  // files are written (`FontFileWritten`).
  void StepProgress(bool fontStep = false);
  // Font files are the slow part of a font: each written moves the bar half the way to the end
  // of its step (never past the whole), so the bar moves within the fonts stage.
  void FontFileWritten();
  // SaveFontFile, counted by FontFileWritten when it wrote.
  bool WriteFontFile(const std::wstring& path, const std::wstring& face, bool bold, bool italic);
  void StartKind(AssetKind kind);
  // An asset's export name and the path of its extracted file.
  struct NamedFile {
    std::wstring name;
    std::wstring path;
  };
  // Each asset gets its name and path here, or from `named` when its files were made before.
  template <typename Collection, typename Export>
  void ExportAssetsOfKind(const Collection& assets, AssetKind kind, std::uint32_t& counter,
                          const std::wstring& resourceFolder, Export&& exportOne,
                          const std::vector<NamedFile>* named = nullptr);
  // Extracts every video and lets the serializer start converting it.
  std::vector<NamedFile> PrepareVideos(const libquizdom::IVideoAssets& videos, const std::wstring& resourceFolder,
                                       IAssetSerializer& serializer);
  void ExportCharsetFonts(const libquizdom::IQuiz& quiz, const std::wstring& resourceFolder,
                          IAssetSerializer& serializer);
  void ExportRichTextFonts(const libquizdom::IQuiz& quiz, const std::wstring& resourceFolder,
                           IAssetSerializer& serializer);
  void ExportFontResourceStyle(const kmtutils::htmlparser::IFontResource& resource, bool bold, bool italic,
                               const std::wstring& resourceFolder, IAssetSerializer& serializer);
  // Writes the face's file, and returns the fallback files of the style; a fallback face gets
  // those of the other fallback faces, so the two fill each other's gaps glyph by glyph.
  // "cannot create font data" when neither could be written.
  const std::vector<std::wstring>& SaveFontWithFallback(const std::wstring& fontFile, const std::wstring& face,
                                                        bool bold, bool italic, const std::wstring& resourceFolder);
  void NoteCharactersInNoFont(const std::wstring& characters);
  bool IsFallbackFace(const std::wstring& face) const;
  const std::vector<std::wstring>& GetOtherFallbackFontFiles(const std::wstring& face, bool bold, bool italic,
                                                             const std::wstring& resourceFolder);
  const std::vector<std::wstring>& GetFallbackFontFiles(bool bold, bool italic, const std::wstring& resourceFolder);
  // The files of the fallback faces of the style, but for the family of `except` when given.
  void WriteFallbackFontFiles(bool bold, bool italic, const std::wstring& resourceFolder,
                              std::vector<std::wstring>& files, const std::wstring* except = nullptr);
  // Writes the face's font file; false when the face is not available or the write fails.
  bool SaveFontFile(const std::wstring& path, const std::wstring& face, bool bold, bool italic);

  IQuizTextCollector* textCollector_;
  std::uint32_t imageCount_ = 0;
  std::uint32_t soundCount_ = 0;
  std::uint32_t fontCount_ = 0;
  std::uint32_t videoCount_ = 0;
  std::uint32_t equationCount_ = 0;
  std::uint32_t tick_;
  IQuizResourceConversionListener* listener_;
  unsigned progressTotal_ = 0;
  unsigned progressCount_ = 0;
  float progressShown_ = 0;  // the last fraction reported
  // Compared by code unit, so iteration is "Arial Unicode MS" before "Batang".
  std::set<std::wstring> fallbackFaces_;
  std::array<std::vector<std::wstring>, 4> fallbackFiles_;
  std::map<std::pair<int, std::wstring>, std::vector<std::wstring>> otherFallbackFiles_;  // style, face
  // The installed font file each file written holds, by the installed file's path.
  std::map<std::string, std::wstring> fontFilesWritten_;
  CharsetsFactory makeCharsets_;
  std::wstring charactersInNoFont_;
};

// The installed face that stands in for a fallback face of the system, or the face itself:
// "Arial Unicode MS" is "DejaVu Sans" and "Batang" is "WenQuanYi Micro Hei" here.
std::wstring GetInstalledFallbackFace(const std::wstring& face);

}  // namespace libLumbrel
