/*
 * Holds the compression choices of a publish in one settings object of the quiz builder and
 * translates between the positions of the selection lists and the values that object stores. The
 * index getters search the fixed tables for the stored value, and the index setters look the value
 * up in the same tables, so a table's order is also the order of its list. The constructor sets
 * the defaults first, so a registry load that fails still leaves usable values. Loading and saving
 * swallow standard exceptions, and neither tells the caller about a failure.
 */
#include "publish/compression_settings_standalone.h"

#include <stdexcept>

namespace publish {

namespace {

// A value missing from the table gives 0, the same answer as for the first entry, so callers can't
// tell the two apart. A stored bitrate that is not in the list therefore shows as the first
// choice, while the stored value itself stays unchanged.
template <std::size_t N>
unsigned IndexIn(const std::array<unsigned, N>& table, int value)
{
  for (unsigned i = 0; i < N; ++i)
    if (static_cast<int>(table[i]) == value) return i;
  return 0;
}

}  // namespace

CCompressionSettingsStandalone::CCompressionSettingsStandalone()
{
  settings_.SetAudioBitrate(static_cast<int>(kDefaultAudioBitrate));
  settings_.SetJpegQuality(static_cast<int>(kDefaultJpegQuality));
  settings_.SetImageCompressionType(kDefaultImageCompressionType);
  settings_.SetVideoQuality(static_cast<int>(kDefaultVideoQuality));
  settings_.SetFrameRate(static_cast<int>(kDefaultVideoFrameRate));
}

unsigned CCompressionSettingsStandalone::GetJpegQuality() const
{
  return static_cast<unsigned>(settings_.GetJpegQuality());
}

// A quality of 4000000000 is passed on as 101, not as whatever int a plain cast would make of it;
// 0 to 100 pass unchanged.
void CCompressionSettingsStandalone::SetJpegQuality(unsigned quality)
{
  // Beyond int the quality is out of range all the same; let the quiz builder say so.
  settings_.SetJpegQuality(quality > 100 ? 101 : static_cast<int>(quality));
}

int CCompressionSettingsStandalone::GetImageCompressionType() const { return settings_.GetImageCompressionType(); }

void CCompressionSettingsStandalone::SetImageCompressionType(int type) { settings_.SetImageCompressionType(type); }

unsigned CCompressionSettingsStandalone::GetAudioBitrateIndex() const
{
  return IndexIn(kAudioBitrates, settings_.GetAudioBitrate());
}

unsigned CCompressionSettingsStandalone::GetAudioBitrate() const
{
  return static_cast<unsigned>(settings_.GetAudioBitrate());
}

// An index past the end of the table makes at() throw std::out_of_range before the setter runs, so
// the earlier bitrate stays. SetVideoQualityIndex works the same way.
void CCompressionSettingsStandalone::SetAudioBitrateIndex(unsigned index)
{
  settings_.SetAudioBitrate(static_cast<int>(kAudioBitrates.at(index)));
}

unsigned CCompressionSettingsStandalone::GetVideoQualityIndex() const
{
  return IndexIn(kVideoQualities, settings_.GetVideoQuality());
}

unsigned CCompressionSettingsStandalone::GetVideoQuality() const
{
  return static_cast<unsigned>(settings_.GetVideoQuality());
}

void CCompressionSettingsStandalone::SetVideoQualityIndex(unsigned index)
{
  settings_.SetVideoQuality(static_cast<int>(kVideoQualities.at(index)));
}

void CCompressionSettingsStandalone::ResetAudioBitrate()
{
  settings_.SetAudioBitrate(static_cast<int>(kDefaultAudioBitrate));
}

void CCompressionSettingsStandalone::ResetVideoQuality()
{
  settings_.SetVideoQuality(static_cast<int>(kDefaultVideoQuality));
}

void CCompressionSettingsStandalone::SetFrameRate(unsigned frameRate)
{
  settings_.SetFrameRate(static_cast<int>(frameRate));
}

void CCompressionSettingsStandalone::SaveToRegistry(const kmtutils::HKEY& root, const std::wstring& path) const
{
  try {
    settings_.SaveToRegistry(root, path);
  } catch (const std::exception&) {
    // The settings stay in memory for the run.
  }
}

void CCompressionSettingsStandalone::LoadFromRegistry(const kmtutils::HKEY& root, const std::wstring& path)
{
  // Read into a copy, so that a value refused halfway leaves none of the others changed.
  libLumbrel::CCompressionSettings loaded = settings_;
  try {
    loaded.LoadFromRegistry(root, path);
  } catch (const std::exception&) {
    // The values from before the call stay in force: the defaults on a new object, otherwise
    // whatever was set last.
    return;
  }
  settings_ = loaded;
}

// Values above the smart type become the smart type. Because the parameter is unsigned, a -1
// converted on the way in arrives as a huge number and ends there too.
unsigned ClampImageCompressionType(unsigned value)
{
  return value <= static_cast<unsigned>(libLumbrel::kImageCompressionSmart) ? value
                                                                          : libLumbrel::kImageCompressionSmart;
}

}  // namespace publish
