#pragma once
// BrostaSvr, the media conversion server: its two classes, served over localserver, and the
// conversion it runs with Debian's ffmpeg.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <registry_store/store.h>

namespace brostasvr {

// What a conversion is asked for, as the client put it.
struct CConversionSettings {
  std::wstring source;
  std::wstring destination;
  std::wstring container = L"swf";  // "swf", "flv", "mp3" or "wav"
  // Whether the output has a picture at all; it holds for one conversion, then is set again.
  bool video_enabled = true;
  std::optional<std::wstring> video_codec = std::wstring(L"flv");  // none: sound only
  std::wstring audio_codec = L"libmp3lame";
  std::uint16_t video_bitrate = 0;  // kbit/s; 0: ffmpeg's choice
  std::uint16_t audio_bitrate = 0;  // kbit/s; 0: ffmpeg's choice
  double frame_rate = 0;            // frames a second; 0: the source's
  std::uint16_t width = 0;          // 0 (either): the source's size
  std::uint16_t height = 0;
};

// ffmpeg's arguments for a conversion into `output` (after the runner's fixed ones), or the
// reason the settings cannot be converted.
struct CArguments {
  std::vector<std::string> arguments;
  std::wstring error;
};
CArguments BuildArguments(const CConversionSettings& settings, const std::string& output);

// Registers the two classes as this process's LOCAL_SERVER classes.
void RegisterClassObjects();

enum class ServerCommand { Serve, Register, Unregister };
// "/RegServer" or "-RegServer", "/UnregServer" or "-UnregServer" (any case), else serve.
ServerCommand ParseCommandLine(int argc, const char* const* argv);

// Both classes under "LocalServer32" with the program's absolute path. Win32 error codes.
registry_store::LONG RegisterServer(const std::wstring& program);
registry_store::LONG UnregisterServer();

}  // namespace brostasvr
