/*
 * Backs the compression page: it keeps a list of named presets and moves their values between
 * settings, registry and view. The settings hold the values in force, and the controls are filled
 * from them. Picking a preset writes all its values to the settings, whereas a change by hand
 * writes one value and moves the list to its custom entry. The user's presets stand before the
 * built-in ones, and saving depends on that order.
 */
#include "publish/publish_compression.h"

#include <algorithm>
#include <stdexcept>

#include <libi18n/global_translator.h>
#include <win32/constants.h>

#include "publish/publish_dialog_views.h"
#include "publish/publish_presets.h"
#include "publish/registry_list.h"

namespace publish {

namespace {

const wchar_t kPresetsList[] = L"CompressionPresets";

// The defaults of a stored preset's values.
constexpr unsigned kStoredImageQuality = 85;

// The slider position of a value, 0 for one outside its table.
template <class Table>
int PositionOf(const Table& table, unsigned value)
{
  // A value in third place gives 2. An unlisted value gives 0 just like the first entry, so only
  // the text beside the slider tells the two apart.
  const auto found = std::find(table.begin(), table.end(), value);
  return found == table.end() ? 0 : static_cast<int>(found - table.begin());
}

std::wstring BuiltInName(const PublishPreset& preset) { return libi18n::TranslateString(std::wstring(preset.nameKey)); }

void RemoveNamed(std::vector<CompressionPreset>& presets, const std::wstring& name)
{
  std::erase_if(presets, [&](const CompressionPreset& p) { return p.name == name; });
}

}  // namespace

CPublishControllerCompression::CPublishControllerCompression(ICompressionSettingsStandalone& settings)
    : settings_(settings)
{
  LoadPresets();
}

void CPublishControllerCompression::LoadPresets()
{
  loaded_ = true;
  // Emptied first, so that loading again does not double the entries.
  presets_.clear();
  std::size_t seen = 0;
  // Only the first five sub-keys count, kept or skipped.
  ReadRegistryList(kPresetsList, [&](const kmtutils::reg_key& item) {
    if (seen++ >= kMaxUserPresets) return;
    CompressionPreset preset;
    preset.name = item.GetStringValue(L"ProfileName", L"");
    // A preset without a name, or with the name of a built-in one, is left out of the list but has
    // already used up one of the counted places.
    if (preset.name.empty() || IsReservedName(preset.name)) return;
    preset.imageQuality = static_cast<int>(item.GetDwordValue(L"ImageQuality", kStoredImageQuality));
    preset.audioBitrate = static_cast<int>(item.GetDwordValue(L"AudioQuality", kDefaultAudioBitrate));
    preset.videoQuality = static_cast<int>(item.GetDwordValue(L"VideoQuality", kDefaultVideoQuality));
    preset.imageCompressionType = static_cast<int>(
        ClampImageCompressionType(item.GetDwordValue(L"ImageCompressionType", kDefaultImageCompressionType)));
    // When a name is stored twice, the later entry wins and takes the later place: A, B, A ends up
    // as B, A.
    RemoveNamed(presets_, preset.name);
    presets_.push_back(std::move(preset));
  });
  // Appended after the user's presets, where SavePresets expects them and cuts them off.
  for (const PublishPreset& builtIn : kPublishPresets)
    presets_.push_back({builtIn.imageQuality, builtIn.audioBitrate, builtIn.videoBitrate, builtIn.imageCompressionType,
                        BuiltInName(builtIn)});
}

bool CPublishControllerCompression::SavePresets() const
{
  // Counts the presets in front of the built-in ones; the inner min keeps the unsigned subtraction
  // from going below zero. With six user presets the difference is 6 and the limit of five
  // applies, so the last of the six is not written.
  const std::size_t count = std::min(presets_.size() - std::min(presets_.size(), kPublishPresets.size()), kMaxUserPresets);
  return RewriteRegistryList(kPresetsList, count, [&](kmtutils::reg_key& item, std::size_t index) {
    const CompressionPreset preset = GetPreset(static_cast<int>(index));
    // The first value that cannot be written ends the chain, and the item reports failure.
    return item.SetStringValue(preset.name, L"ProfileName") &&
           item.SetDwordValue(static_cast<kmtutils::DWORD>(preset.imageQuality), L"ImageQuality") &&
           item.SetDwordValue(static_cast<kmtutils::DWORD>(preset.audioBitrate), L"AudioQuality") &&
           item.SetDwordValue(static_cast<kmtutils::DWORD>(preset.videoQuality), L"VideoQuality") &&
           item.SetDwordValue(static_cast<kmtutils::DWORD>(preset.imageCompressionType), L"ImageCompressionType");
  });
}

// Returns a copy, which stays valid when the list is rebuilt. An index outside the list throws.
CompressionPreset CPublishControllerCompression::GetPreset(int index) const
{
  if (index < 0 || static_cast<std::size_t>(index) >= presets_.size()) throw std::out_of_range("preset index is out of range");
  return presets_[static_cast<std::size_t>(index)];
}

bool CPublishControllerCompression::IsReservedName(const std::wstring& name) const
{
  // Names are compared in translated form and with case, so what is reserved depends on the
  // language of the interface.
  return std::any_of(kPublishPresets.begin(), kPublishPresets.end(),
                     [&](const PublishPreset& builtIn) { return BuiltInName(builtIn) == name; });
}

// Stores the values in force under the given name, in place of a user preset that already has it.
// An empty or reserved name changes nothing.
void CPublishControllerCompression::AddUserPreset(const std::wstring& name)
{
  if (name.empty() || IsReservedName(name)) return;
  CompressionPreset preset{static_cast<int>(settings_.GetJpegQuality()), static_cast<int>(settings_.GetAudioBitrate()),
                           static_cast<int>(settings_.GetVideoQuality()), settings_.GetImageCompressionType(), name};
  RemoveNamed(presets_, name);
  // Goes to the front, so that the limit in SavePresets drops the oldest entry instead of the new
  // one: F added to A, B, C, D, E leaves F, A, B, C, D.
  presets_.insert(presets_.begin(), std::move(preset));
  SavePresets();
  loaded_ = false;
  // Reading back brings the list in line with what was really stored, including the cut to five.
  LoadPresets();
}

void CPublishControllerCompression::ApplyPreset(int index)
{
  // Throws for a bad index before any setting has been touched.
  const CompressionPreset preset = GetPreset(index);
  settings_.SetJpegQuality(static_cast<unsigned>(preset.imageQuality));
  // The settings take a position in the table, not the bitrate itself. A stored value that is not
  // in the table cannot be expressed that way and falls back to the default, and the video quality
  // below is handled alike.
  const auto audio = std::find(kAudioBitrates.begin(), kAudioBitrates.end(), static_cast<unsigned>(preset.audioBitrate));
  if (audio == kAudioBitrates.end())
    settings_.ResetAudioBitrate();
  else
    settings_.SetAudioBitrateIndex(static_cast<unsigned>(audio - kAudioBitrates.begin()));
  const auto video = std::find(kVideoQualities.begin(), kVideoQualities.end(), static_cast<unsigned>(preset.videoQuality));
  if (video == kVideoQualities.end())
    settings_.ResetVideoQuality();
  else
    settings_.SetVideoQualityIndex(static_cast<unsigned>(video - kVideoQualities.begin()));
  settings_.SetImageCompressionType(preset.imageCompressionType);
  Refresh();
}

void CPublishControllerCompression::FillPresetList()
{
  if (view_ == nullptr) return;
  std::vector<std::wstring> names;
  for (const CompressionPreset& preset : presets_) names.push_back(preset.name);
  // The custom entry follows the last preset, so its row equals the number of presets;
  // SelectCustom and Initialize rely on this.
  names.push_back(libi18n::TranslateString(L"IDC_PUBLISH_PRESET_CUSTOM"));
  view_->FillPresets(names);
}

void CPublishControllerCompression::SelectCustom()
{
  if (view_ != nullptr) view_->SelectPreset(GetPresetCount());
}

void CPublishControllerCompression::Initialize()
{
  FillPresetList();
  // All four values must agree. The first match counts, so a user preset wins over a built-in one
  // with the same values.
  const auto matching = std::find_if(presets_.begin(), presets_.end(), [&](const CompressionPreset& p) {
    return p.imageQuality == static_cast<int>(settings_.GetJpegQuality()) &&
           p.audioBitrate == static_cast<int>(settings_.GetAudioBitrate()) &&
           p.videoQuality == static_cast<int>(settings_.GetVideoQuality()) &&
           p.imageCompressionType == settings_.GetImageCompressionType();
  });
  // Without a match the distance is the size of the list, which is the row of the custom entry:
  // with seven presets in rows 0 to 6 it selects row 7.
  if (view_ != nullptr) view_->SelectPreset(static_cast<int>(matching - presets_.begin()));
  Refresh();
}

std::wstring CPublishControllerCompression::AudioText() const
{
  return std::to_wstring(settings_.GetAudioBitrate()) + L" " + libi18n::TranslateString(L"IDS_KBIT_PER_SECOND");
}

std::wstring CPublishControllerCompression::VideoText() const
{
  return std::to_wstring(settings_.GetVideoQuality()) + L" " + libi18n::TranslateString(L"IDS_KBIT_PER_SECOND");
}

void CPublishControllerCompression::Refresh()
{
  if (view_ == nullptr) return;
  view_->SetImageCompressionType(settings_.GetImageCompressionType());
  // Each range is set before its position, so that no position is measured against an old range.
  view_->SetImageQualityRange(kMinJpegQuality, kMaxJpegQuality);
  view_->SetImageQualityPosition(static_cast<int>(settings_.GetJpegQuality()));
  view_->SetAudioRange(0, static_cast<int>(kAudioBitrates.size()) - 1);
  view_->SetAudioPosition(PositionOf(kAudioBitrates, settings_.GetAudioBitrate()));
  view_->SetVideoRange(0, static_cast<int>(kVideoQualities.size()) - 1);
  view_->SetVideoPosition(PositionOf(kVideoQualities, settings_.GetVideoQuality()));
  view_->SetImageQualityText(std::to_wstring(settings_.GetJpegQuality()) + L"%");
  view_->SetAudioText(AudioText());
  view_->SetVideoText(VideoText());
}

// Like the other setters for single values, writes to the settings, shows what they then hold and
// selects the custom entry, since the values may no longer match a preset.
void CPublishControllerCompression::SetImageCompressionType(int type)
{
  settings_.SetImageCompressionType(type);
  if (view_ != nullptr) view_->SetImageCompressionType(settings_.GetImageCompressionType());
  SelectCustom();
}

void CPublishControllerCompression::SetJpegQuality(int quality)
{
  settings_.SetJpegQuality(static_cast<unsigned>(quality));
  if (view_ != nullptr) view_->SetImageQualityText(std::to_wstring(settings_.GetJpegQuality()) + L"%");
  SelectCustom();
}

void CPublishControllerCompression::SetAudioIndex(int index)
{
  // Clamped while still signed: -1 becomes 0, whereas a direct cast to unsigned would make it a
  // huge index.
  settings_.SetAudioBitrateIndex(static_cast<unsigned>(std::clamp(index, 0, static_cast<int>(kAudioBitrates.size()) - 1)));
  if (view_ != nullptr) view_->SetAudioText(AudioText());
  SelectCustom();
}

void CPublishControllerCompression::SetVideoIndex(int index)
{
  settings_.SetVideoQualityIndex(
      static_cast<unsigned>(std::clamp(index, 0, static_cast<int>(kVideoQualities.size()) - 1)));
  if (view_ != nullptr) view_->SetVideoText(VideoText());
  SelectCustom();
}

void CPublishControllerCompression::OnPresetSelected(int data)
{
  // The custom entry has the row just past the presets and fails this test, so picking it leaves
  // the values as they are.
  if (data >= 0 && data < GetPresetCount()) ApplyPreset(data);
}

void CPublishControllerCompression::OnSavePreset()
{
  CSavePresetDlg dialog(*this);
  IPublishDialogViews* views = GetPublishDialogViews();
  // The owner is the active window; the views pick it when given none.
  if (views == nullptr || views->RunSavePresetDlg(nullptr, dialog) != win32::IDOK) return;
  AddUserPreset(dialog.GetName());
  FillPresetList();
  // AddUserPreset puts the new preset at the front, hence row 0.
  if (view_ != nullptr) view_->SelectPreset(0);
}

}  // namespace publish
