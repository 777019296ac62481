#pragma once
// Stand-ins for the collaborators of the asset export: listeners, the media encoder, the video
// processor, the character sets and their collector, a recording serializer, and a reader of
// the exports a timeline holds.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <image/bitmap.h>

#include "libLumbrel/build_listeners.h"
#include "libLumbrel/publishing_interfaces.h"
#include "libLumbrel/video_to_swf_exception.h"
#include "libmediaconv/MediaEncoder.h"
#include "libquizdom/assets.h"
#include "libswfdom/swf_dom_visitor.h"
#include "libswfdom/timeline.h"

namespace assetfakes {

// Everything a listener heard, in order: "start <kind>", "progress <fraction>", "video start", ...
struct EventLog : libLumbrel::IQuizResourceConversionListener, libLumbrel::IVideoProcessingListener {
  void OnResourceConversionStart(unsigned step) override { events.push_back("start " + std::to_string(step)); }
  void OnResourceConversionProgress(float fraction) override
  {
    events.push_back("progress " + std::to_string(fraction).substr(0, 5));
  }
  void OnConvertQuizVideoStart() override { events.push_back("video start"); }
  void OnConvertQuizVideoProgress(double) override { events.push_back("video progress"); }
  void OnConvertQuizVideoEnd() override { events.push_back("video end"); }
  void OnCharactersInNoFont(const std::wstring& characters) override { noFont.push_back(characters); }
  std::vector<std::string> events;
  std::vector<std::wstring> noFont;
};

// Records what the processor asks of the encoder; Convert runs a given action, which may
// report progress to the listeners (what a listener throws fails the conversion, as it does in
// the real encoder once the server has stopped).
class FakeEncoder : public libmediaconv::IMediaEncoder {
public:
  void RemoveListener(libmediaconv::IMediaEncoderEventListener* listener) override
  {
    calls.push_back(L"remove listener");
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
  }
  void AddListener(libmediaconv::IMediaEncoderEventListener* listener) override
  {
    calls.push_back(L"add listener");
    listeners.push_back(listener);
  }
  void Progress(double progress)
  {
    for (auto* listener : listeners) listener->OnProgress(progress);
  }
  void Convert() override
  {
    calls.push_back(L"convert");
    if (onConvert) onConvert();
  }
  void SetSourceFile(const std::wstring& path) override { calls.push_back(L"source " + path); }
  void SetDestinationFile(const std::wstring& path) override { calls.push_back(L"destination " + path); }
  void SetAudioBitrate(unsigned) override { calls.push_back(L"audio bitrate"); }
  void SetVideoBitrate(unsigned) override { calls.push_back(L"video bitrate"); }
  void SetVideoFrameRate(float) override { calls.push_back(L"frame rate"); }
  void SetVideoSize(unsigned, unsigned) override { calls.push_back(L"size"); }
  void SetOutputFormat(int format) override { calls.push_back(L"format " + std::to_wstring(format)); }
  std::wstring GetSourceFile() override { return {}; }
  std::wstring GetDestinationFile() override { return {}; }
  std::uint16_t GetAudioBitrate() override { return 0; }
  std::uint16_t GetVideoBitrate() override { return 0; }
  float GetVideoFrameRate() override { return 0; }
  std::uint16_t GetVideoWidth() override { return 0; }
  std::uint16_t GetVideoHeight() override { return 0; }
  int GetOutputFormat() override { return 0; }
  void Cancel() override { calls.push_back(L"cancel"); }

  std::vector<std::wstring> calls;
  std::function<void()> onConvert;
  std::vector<libmediaconv::IMediaEncoderEventListener*> listeners;
};

// Converts nothing: names the movie "<video>.swf" and remembers what it was asked; a set error
// is thrown instead.
struct FakeVideoProcessor : libLumbrel::IVideoAssetProcessor {
  std::wstring ProcessVideo(const std::wstring& path) override
  {
    calls.push_back(path);
    if (!conversionError.empty()) throw libvideotoswf::CVideoToSwfException(conversionError, path);
    if (!error.empty()) throw std::runtime_error(error);
    return path + L".swf";
  }
  std::vector<std::wstring> calls;
  std::string error;
  // The media conversion's own failure.
  std::wstring conversionError;
};

class FakeCharset : public libLumbrel::IQuizFontCharset {
public:
  explicit FakeCharset(const libquizdom::IFontAsset& font) : font_(&font) {}
  const libquizdom::IFontAsset& GetFont() const override { return *font_; }
  std::wstring GetCharacters() const override { return characters_; }
  void AddText(const std::wstring& text) override
  {
    for (wchar_t c : text) {
      if (characters_.find(c) == std::wstring::npos) characters_ += c;
    }
  }

private:
  const libquizdom::IFontAsset* font_;
  std::wstring characters_;
};

class FakeCharsets : public libLumbrel::IQuizCharsets {
public:
  std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(sets_.size()); }
  libLumbrel::IQuizFontCharset& GetItem(std::uint32_t index) override { return *sets_.at(index); }
  const libLumbrel::IQuizFontCharset& GetItem(std::uint32_t index) const override { return *sets_.at(index); }
  void Clear() override { sets_.clear(); }
  const libLumbrel::IQuizFontCharset& GetCharset(const libquizdom::IFontAsset& font) const override
  {
    for (const auto& set : sets_) {
      if (&set->GetFont() == &font) return *set;
    }
    throw std::out_of_range("no character set for the font");
  }
  libLumbrel::IQuizFontCharset& GetCharset(const libquizdom::IFontAsset& font) override
  {
    for (const auto& set : sets_) {
      if (&set->GetFont() == &font) return *set;
    }
    sets_.push_back(std::make_unique<FakeCharset>(font));
    return *sets_.back();
  }

private:
  std::vector<std::unique_ptr<FakeCharset>> sets_;
};

// Adds the given text to the set of the font at each index of the quiz's font list.
struct FakeTextCollector : libLumbrel::IQuizTextCollector {
  void Collect(const libquizdom::IQuiz& quiz, libLumbrel::IQuizCharsets& charsets) override;
  std::vector<std::pair<std::uint32_t, std::wstring>> texts;
  int calls = 0;
};

// Writes "<source> bytes" for each asset it is asked to extract, or fails for one source.
struct FakeExtractor : libquizdom::IAssetExtractor {
  void Extract(const std::wstring& source, const std::wstring& destination) override;
  std::vector<std::pair<std::wstring, std::wstring>> calls;
  std::wstring failing;
};

// One line per call: "image <id> <path> <name>", "font <id> <path> <chars> <name> [fallbacks]",
// "resource <font id> <path> <bold><italic> [fallbacks]", "direction <index> <html>", ...
struct RecordingSerializer : libLumbrel::IAssetSerializer {
  const quizxml::quiz& GetPlayerQuiz() const override { return quiz; }
  std::wstring GetReportTemplatePath() const override { return {}; }
  void SerializeFlashAsset(const libquizdom::IFlashAsset& a, const std::wstring& p, const std::wstring& n) override
  {
    calls.push_back(L"flash " + a.GetId() + L" " + p + L" " + n);
  }
  void SerializeEquationAsset(const libquizdom::IEquationAsset& a, const std::wstring& p,
                              const std::wstring& n) override
  {
    calls.push_back(L"equation " + a.GetId() + L" " + p + L" " + n);
  }
  void PrepareVideoAsset(const std::wstring& p) override { calls.push_back(L"prepare video " + p); }
  void SerializeVideoAsset(const libquizdom::IVideoAsset& a, const std::wstring& p, const std::wstring& n) override
  {
    calls.push_back(L"video " + a.GetId() + L" " + p + L" " + n);
  }
  void SerializeFontAsset(const libquizdom::IFontAsset& a, const std::wstring& p, const std::wstring& chars,
                          const std::wstring& n, const std::vector<std::wstring>& fallback) override
  {
    calls.push_back(L"font " + a.GetId() + L" " + p + L" " + chars + L" " + n + Join(fallback));
  }
  void SerializeSoundAsset(const libquizdom::ISoundAsset& a, const std::wstring& p, const std::wstring& n) override
  {
    calls.push_back(L"sound " + a.GetId() + L" " + p + L" " + n);
  }
  void SerializeImageAsset(const libquizdom::IImageAsset& a, const std::wstring& p, const std::wstring& n) override
  {
    calls.push_back(L"image " + a.GetId() + L" " + p + L" " + n);
  }
  void SerializeFontResource(const kmtutils::htmlparser::IFontResource& r, const std::wstring& p, bool bold,
                             bool italic, const std::vector<std::wstring>& fallback) override;
  void SetDirectionHtml(std::uint32_t i, const std::wstring& h) override { Text(L"direction", i, h); }
  void SetDescriptionHtml(std::uint32_t i, const std::wstring& h) override { Text(L"description", i, h); }
  void SetCorrectFeedbackHtml(std::uint32_t i, const std::wstring& h) override { Text(L"correct", i, h); }
  void SetPartialFeedbackHtml(std::uint32_t i, const std::wstring& h) override { Text(L"partial", i, h); }
  void SetIncorrectFeedbackHtml(std::uint32_t i, const std::wstring& h) override { Text(L"incorrect", i, h); }
  void SetAnswerFeedbackHtml(std::uint32_t i, const std::wstring& h) override { Text(L"answer", i, h); }

  static std::wstring Join(const std::vector<std::wstring>& files)
  {
    std::wstring text = L" [";
    for (const auto& f : files) text += (text.size() > 2 ? L"," : L"") + f;
    return text + L"]";
  }
  void Text(const wchar_t* kind, std::uint32_t index, const std::wstring& html)
  {
    calls.push_back(std::wstring(kind) + L" " + std::to_wstring(index) + L" " + html);
  }

  quizxml::quiz quiz;
  std::vector<std::wstring> calls;
};

// Test pictures: noise, which PNG cannot compress, and one flat colour, which it can.
image::Bitmap NoisyBitmap(int width, int height, std::uint32_t seed);
image::Bitmap FlatBitmap(int width, int height, std::uint32_t argb);
// The bitmap as a PNG file in the folder; returns its path.
std::wstring WritePngFile(const std::filesystem::path& folder, const std::string& name, const image::Bitmap& bitmap);

// The exports a timeline holds: (frame, object id, font export?).
struct ExportEntry {
  int frame;
  std::wstring objectId;
  bool font;
  bool operator==(const ExportEntry&) const = default;
};
std::vector<ExportEntry> ReadExports(libswfdom::CTimeLine& timeline);

}  // namespace assetfakes
