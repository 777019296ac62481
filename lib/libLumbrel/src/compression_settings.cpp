/*
 * Keeps the audio, image and video compression settings and stores them in an XML element or a
 * registry key. Both loaders pass values through the setters, so a stored bitrate, image type or
 * JPEG quality that is not allowed makes the load throw. A value absent from the store ends as its
 * default: the XML loader resets everything first, while the registry loader asks for a marker and
 * replaces it.
 */
#include "libLumbrel/compression_settings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "libLumbrel/errors.h"
#include "xmldoc/xml_node.h"

namespace libLumbrel {

namespace {

// The bitrates that SetAudioBitrate accepts; a value between two of them, such as 100, is refused
// and not rounded.
constexpr std::array<int, 12> kAudioBitrates = {32, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

// The registry stores unsigned numbers; the setters see them as the same 32 bits.
int AsInt(kmtutils::DWORD value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

}  // namespace

// The match is exact, so "JPEG" throws. The spellings must agree with
// ImageCompressionTypeToString, or saved settings can no longer be loaded.
int ParseImageCompressionType(const std::wstring& text)
{
  if (text == L"jpeg") return kImageCompressionJpeg;
  if (text == L"png") return kImageCompressionPng;
  if (text == L"smart") return kImageCompressionSmart;
  throw std::invalid_argument("Invalid image compression value");
}

std::wstring ImageCompressionTypeToString(int type)
{
  switch (type) {
  case kImageCompressionPng: return L"png";
  case kImageCompressionJpeg: return L"jpeg";
  case kImageCompressionSmart: return L"smart";
  default: throw std::invalid_argument("Invalid image compression type");
  }
}

void CCompressionSettings::SetAudioBitrate(int bitrate)
{
  if (std::find(kAudioBitrates.begin(), kAudioBitrates.end(), bitrate) == kAudioBitrates.end())
    throw std::invalid_argument("Invalid bitrate");
  audioBitrate_ = bitrate;
}

void CCompressionSettings::SetImageCompressionType(int type)
{
  // The cast turns a negative number into a very large one, so one comparison checks both ends. It
  // relies on kImageCompressionSmart being the highest type.
  if (static_cast<unsigned>(type) > kImageCompressionSmart) throw std::invalid_argument("Invalid image compression type");
  imageCompressionType_ = type;
}

void CCompressionSettings::SetJpegQuality(int quality)
{
  // As above, -1 becomes 4294967295 and is refused; 0 and 100 are both allowed.
  if (static_cast<unsigned>(quality) > 100) throw std::out_of_range("Jpeg compression quality is out of range");
  jpegQuality_ = quality;
}

// LoadFromRegistry repeats these defaults as literals, so a change here has to be made there too.
void CCompressionSettings::ResetToDefaults()
{
  audioBitrate_ = 96;
  jpegQuality_ = 90;
  imageCompressionType_ = kImageCompressionSmart;
  videoQuality_ = 600;
  frameRate_ = 24;
}

void CCompressionSettings::SaveToXml(xmldoc::CXmlNode& element) const
{
  auto attributes = element.GetAttributes();
  attributes->SetAttribute(L"audioBitrate", static_cast<std::uint32_t>(audioBitrate_));
  attributes->SetAttribute(L"imageCompressionType", ImageCompressionTypeToString(imageCompressionType_));
  attributes->SetAttribute(L"jpegQuality", static_cast<std::uint32_t>(jpegQuality_));
  attributes->SetAttribute(L"videoQuality", static_cast<std::uint32_t>(videoQuality_));
  attributes->SetAttribute(L"frameRate", static_cast<std::uint32_t>(frameRate_));
}

// Resetting first keeps values of an earlier load from surviving where an attribute is absent. A
// refused value throws partway: what was read before it stays set, and the rest keep their
// defaults.
void CCompressionSettings::LoadFromXml(const xmldoc::CXmlNode& element)
{
  ResetToDefaults();
  const auto attributes = element.GetAttributes();
  std::wstring type;
  if (attributes->GetAttribute(L"imageCompressionType", type)) SetImageCompressionType(ParseImageCompressionType(type));
  std::int32_t value = 0;
  if (attributes->GetAttribute(L"audioBitrate", value)) SetAudioBitrate(value);
  if (attributes->GetAttribute(L"jpegQuality", value)) SetJpegQuality(value);
  if (attributes->GetAttribute(L"videoQuality", value)) SetVideoQuality(value);
  if (attributes->GetAttribute(L"frameRate", value)) SetFrameRate(value);
}

// Throws at the first value that cannot be written, so the values before it are already in the
// key.
void CCompressionSettings::SaveToRegistry(const kmtutils::HKEY& parent, const std::wstring& path) const
{
  kmtutils::reg_key key;
  if (key.Create(parent, path, kmtutils::KEY_READ | kmtutils::KEY_WRITE) != 0)
    throw CRegistryException("Unable to create registry key");
  if (!key.SetDwordValue(static_cast<kmtutils::DWORD>(audioBitrate_), L"AudioBitrate"))
    throw CRegistryException("Unable to save audio bitrate to registry");
  if (!key.SetDwordValue(static_cast<kmtutils::DWORD>(jpegQuality_), L"JpegQuality"))
    throw CRegistryException("Unable to save jpeg quality to registry");
  if (!key.SetStringValue(ImageCompressionTypeToString(imageCompressionType_), L"ImageCompressionType"))
    throw CRegistryException("Unable to save image compression type to registry");
  if (!key.SetDwordValue(static_cast<kmtutils::DWORD>(videoQuality_), L"VideoQuality"))
    throw CRegistryException("Unable to save video quality to registry");
  if (!key.SetDwordValue(static_cast<kmtutils::DWORD>(frameRate_), L"FrameRate"))
    throw CRegistryException("Unable to save video frame rate to registry");
}

void CCompressionSettings::LoadFromRegistry(const kmtutils::HKEY& parent, const std::wstring& path)
{
  kmtutils::reg_key key;
  if (key.Open(parent, path, kmtutils::KEY_READ) != 0) throw CRegistryException("Cannot open registry key");
  // A missing value reads as a marker that becomes the default.
  const int bitrate = AsInt(key.GetDwordValue(L"AudioBitrate", 0));
  SetAudioBitrate(bitrate == 0 ? 96 : bitrate);
  // Zero is a valid quality and cannot serve as the marker, so 101, the first number past the
  // range, is used and becomes 90.
  const int quality = AsInt(key.GetDwordValue(L"JpegQuality", 101));
  SetJpegQuality(quality == 101 ? 90 : quality);
  const std::wstring type = key.GetStringValue(L"ImageCompressionType", L"");
  SetImageCompressionType(ParseImageCompressionType(type.empty() ? L"smart" : type));
  // A stored 0 cannot be told from a missing value and also becomes 600.
  const int video = AsInt(key.GetDwordValue(L"VideoQuality", 0));
  SetVideoQuality(video == 0 ? 600 : video);
  const int frameRate = AsInt(key.GetDwordValue(L"FrameRate", 0));
  SetFrameRate(frameRate == 0 ? 24 : frameRate);
}

}  // namespace libLumbrel
