/*
 * Turns conversion settings into ffmpeg's argument list, or into an error text with no arguments.
 * The checks run first; then come the input, the picture options or "-vn", the sound options and
 * lastly the container and output, because ffmpeg applies options to the file named after them.
 */
#include <charconv>

#include <kmtutils/unicode.h>
#include <ffmpeg_runner/ffmpeg_runner.h>

#include "brostasvr/media_converter.h"

namespace brostasvr {

namespace {

// Codec names go to ffmpeg as they are: only plain names are taken.
bool IsPlainName(const std::wstring& name)
{
  // "libmp3lame" passes, while "-y", "MP3" and an empty name do not.
  if (name.empty() || name.size() > 32) return false;
  for (wchar_t c : name)
    if (!((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_')) return false;
  return true;
}

std::string Number(double value)
{
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : "0";
}

}  // namespace

CArguments BuildArguments(const CConversionSettings& settings, const std::string& output)
{
  CArguments result;
  const std::wstring& container = settings.container;
  if (container != L"swf" && container != L"flv" && container != L"mp3" && container != L"wav") {
    result.error = L"Unknown container format \"" + container + L"\".";
    return result;
  }
  if (settings.source.empty()) {
    result.error = L"No source file was set.";
    return result;
  }
  // Without a picture the video codec is not checked either, as it is not used.
  const bool video = settings.video_enabled && settings.video_codec.has_value() && container != L"mp3" &&
                     container != L"wav";
  if (video && !IsPlainName(*settings.video_codec)) {
    result.error = L"Unknown video codec \"" + *settings.video_codec + L"\".";
    return result;
  }
  if (!IsPlainName(settings.audio_codec)) {
    result.error = L"Unknown audio codec \"" + settings.audio_codec + L"\".";
    return result;
  }
  auto& args = result.arguments;
  args = {"-i", ffmpeg_runner::FileArgument(kmtutils::EncodeUtf8(settings.source))};
  if (video) {
    args.insert(args.end(), {"-c:v", kmtutils::EncodeUtf8(*settings.video_codec)});
    if (settings.video_bitrate > 0) args.insert(args.end(), {"-b:v", std::to_string(settings.video_bitrate) + "k"});
    if (settings.frame_rate > 0) args.insert(args.end(), {"-r", Number(settings.frame_rate)});
    // Width 640 with height 0 keeps the source's size.
    if (settings.width > 0 && settings.height > 0)
      args.insert(args.end(), {"-s", std::to_string(settings.width) + "x" + std::to_string(settings.height)});
  } else {
    args.push_back("-vn");
  }
  args.insert(args.end(), {"-c:a", kmtutils::EncodeUtf8(settings.audio_codec)});
  // PCM's bitrate follows from its sample format and rate, so a set one is left out.
  if (settings.audio_bitrate > 0 && !settings.audio_codec.starts_with(L"pcm_"))
    args.insert(args.end(), {"-b:a", std::to_string(settings.audio_bitrate) + "k"});
  // Flash movies and FLV files carry MP3 sound only at 44.1 kHz and its halves.
  if (container == L"swf" || container == L"flv") args.insert(args.end(), {"-ar", "44100"});
  // The converter's temporary output name has a random ending and the file already exists, hence
  // the explicit "-f" and the "-y".
  args.insert(args.end(), {"-f", kmtutils::EncodeUtf8(container), "-y", output});
  return result;
}

}  // namespace brostasvr
