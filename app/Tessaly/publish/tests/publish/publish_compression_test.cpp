// The Compression page's controller over scratch hives and a fake view: the author's presets in
// the registry with the built-in ones, applying and matching presets, the custom entry, and
// the rules of the dialog that names a new preset.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <kmtutils/reg_key.h>
#include <publish/publish_compression.h>
#include <publish/publish_dialog_views.h>
#include <publish/settings_keys.h>
#include <testsupport/scratch_hives.h>
#include <win32/constants.h>

#include "publish_test_support.h"

namespace {

using namespace publish;

class FakeCompressionView : public IPublishCompression {
public:
  void SetAudioControlsDisabled(bool disabled) override { audioDisabled = disabled; }
  // Ties the quality control to the type as the page does: type 0 switches it off, the other types
  // switch it on.
  void SetImageCompressionType(int type) override { radioType = type; qualityEnabled = type != 0; }
  // Refilling drops the selection, as in a real list box, so the controller must fill the list
  // before it selects an entry; in the other order the selection would be lost.
  void FillPresets(const std::vector<std::wstring>& items) override { names = items; selected = -1; }
  void SelectPreset(int data) override
  {
    // An index outside the current list is ignored and leaves the old selection, so a wrong index
    // shows up as a missing change.
    if (data >= 0 && static_cast<std::size_t>(data) < names.size()) selected = data;
  }
  void SetImageQualityText(const std::wstring& text) override { qualityText = text; }
  void SetAudioText(const std::wstring& text) override { audioText = text; }
  void SetVideoText(const std::wstring& text) override { videoText = text; }
  void SetImageQualityRange(int minimum, int maximum) override { ranges[kCompressionImageQuality] = {minimum, maximum}; }
  void SetAudioRange(int minimum, int maximum) override { ranges[kCompressionAudio] = {minimum, maximum}; }
  void SetVideoRange(int minimum, int maximum) override { ranges[kCompressionVideo] = {minimum, maximum}; }
  void SetImageQualityPosition(int position) override { positions[kCompressionImageQuality] = position; }
  void SetAudioPosition(int position) override { positions[kCompressionAudio] = position; }
  void SetVideoPosition(int position) override { positions[kCompressionVideo] = position; }

  std::vector<std::wstring> names;
  int selected = -1;
  int radioType = -1;
  bool qualityEnabled = true;
  bool audioDisabled = false;
  std::wstring qualityText, audioText, videoText;
  std::map<int, std::pair<int, int>> ranges;
  std::map<int, int> positions;
};

// Answers the name dialog as a user would: types the name, then presses OK if it is enabled.
class ScriptedViews : public IPublishDialogViews {
public:
  int RunFtpSettingsDialog(ui::HWND, CFtpSettingsDialog&) override { return win32::IDCANCEL; }
  int RunFtpAccountDlg(ui::HWND, CFtpAccountDlg&) override { return win32::IDCANCEL; }
  int RunSavePresetDlg(ui::HWND, CSavePresetDlg& dialog) override
  {
    ++runs;
    // A null name stands for a user who presses Cancel without typing anything.
    if (typed == nullptr) return win32::IDCANCEL;
    dialog.OnNameChanged(typed);
    // OK cannot be pressed while it is disabled, so a reserved name ends in IDCANCEL, just as it
    // would for a user who has to give up.
    return dialog.IsOkEnabled() ? win32::IDOK : win32::IDCANCEL;
  }
  const wchar_t* typed = nullptr;
  int runs = 0;
};

const char kCompressionMessages[] =
    "<message id=\"IDC_PUBLISH_FOR_WEB_LOW_SPEED\">Slow web</message>"
    "<message id=\"IDC_PUBLISH_FOR_WEB_HIGH_SPEED\">Fast web</message>"
    "<message id=\"IDC_PUBLISH_FOR_LAN\">Network</message>"
    "<message id=\"IDC_PUBLISH_FOR_CD_HIGH_QUAILITY\">Disc</message>"
    "<message id=\"IDC_PUBLISH_PRESET_CUSTOM\">Custom</message>"
    "<message id=\"IDS_KBIT_PER_SECOND\">kBit/s</message>";

// In the order the controller lists them, so the position here is also the built-in's index when
// there are no presets of the author's: 0 for "Slow web" up to 3 for "Disc".
const std::vector<std::wstring> kBuiltInNames = {L"Slow web", L"Fast web", L"Network", L"Disc"};

std::wstring PresetsKey() { return GetOptionsRegistryKey() + L"\\CompressionPresets"; }
// Item numbers start at 0 and follow the list order, so Item0 holds the newest preset after a
// save.
std::wstring ItemKey(int index) { return PresetsKey() + L"\\Item" + std::to_wstring(index); }

// The sub-key names under the presets key, or {"<no key>"}.
std::vector<std::wstring> StoredItems()
{
  kmtutils::reg_key key;
  // A name no real sub-key is given by these tests, so a key that does not exist can be told from
  // one that exists but is empty.
  if (key.Open(kmtutils::HKEY_CURRENT_USER, PresetsKey(), kmtutils::KEY_READ) != 0) return {L"<no key>"};
  std::vector<std::wstring> names;
  std::wstring name;
  for (kmtutils::DWORD i = 0; key.EnumSubkey(i, name); ++i) names.push_back(name);
  return names;
}

// Writes the five values as raw registry data, past the controller's own checks; that is how the
// tests get reserved names, missing names and types out of range into the store.
void StorePreset(int index, const std::wstring& name, kmtutils::DWORD quality, kmtutils::DWORD audio, kmtutils::DWORD video,
                 kmtutils::DWORD type)
{
  publish_tests::WriteString(ItemKey(index), L"ProfileName", name);
  publish_tests::WriteDword(ItemKey(index), L"ImageQuality", quality);
  publish_tests::WriteDword(ItemKey(index), L"AudioQuality", audio);
  publish_tests::WriteDword(ItemKey(index), L"VideoQuality", video);
  publish_tests::WriteDword(ItemKey(index), L"ImageCompressionType", type);
}

class CompressionPage : public ::testing::Test {
protected:
  // Puts the earlier dialog views back while views_ still exists, since the installed pointer
  // refers to that member.
  ~CompressionPage() override { SetPublishDialogViews(previousViews_); }

  // Each call builds a new controller that reads the presets from the registry again, so calling
  // it a second time in a test shows what was really stored. All of them share the fixture's
  // settings and view.
  std::unique_ptr<CPublishControllerCompression> MakeController()
  {
    auto controller = std::make_unique<CPublishControllerCompression>(settings_);
    controller->SetView(&view_);
    return controller;
  }
  static std::vector<std::wstring> Names(const CPublishControllerCompression& controller)
  {
    std::vector<std::wstring> names;
    // GetPresetCount leaves out the "Custom" entry, which belongs to the view's list and not to
    // the presets.
    for (int i = 0; i < controller.GetPresetCount(); ++i) names.push_back(controller.GetPresetName(i));
    return names;
  }
  // The author's presets come before the built-in ones, so each of them pushes the built-in
  // indexes up by one.
  static std::vector<std::wstring> WithBuiltIns(std::vector<std::wstring> names)
  {
    names.insert(names.end(), kBuiltInNames.begin(), kBuiltInNames.end());
    return names;
  }

  testsupport::ScratchHives hives_;
  publish_tests::ScopedTranslator translator_{kCompressionMessages};
  CCompressionSettingsStandalone settings_;
  FakeCompressionView view_;
  ScriptedViews views_;
  // Installs the scripted views and keeps what was there before in one step; it has to stand after
  // views_, whose address it passes on.
  IPublishDialogViews* previousViews_ = SetPublishDialogViews(&views_);
};

TEST_F(CompressionPage, WithoutStoredPresetsTheListIsTheBuiltInsAndCustomAndTheKeyIsMade)
{
  ASSERT_EQ(StoredItems(), std::vector<std::wstring>{L"<no key>"});
  auto controller = MakeController();
  EXPECT_EQ(Names(*controller), kBuiltInNames);
  controller->Initialize();
  EXPECT_EQ(view_.names, (std::vector<std::wstring>{L"Slow web", L"Fast web", L"Network", L"Disc", L"Custom"}));
  // An empty list, not the "<no key>" marker: the key has been created although there was nothing
  // to put in it.
  EXPECT_TRUE(StoredItems().empty());
  const CompressionPreset disc = controller->GetPreset(3);
  EXPECT_EQ(disc.imageQuality, 100);
  EXPECT_EQ(disc.audioBitrate, 192);
  EXPECT_EQ(disc.videoQuality, 1000);
  EXPECT_EQ(disc.imageCompressionType, 0);
}

TEST_F(CompressionPage, LoadingSkipsReservedAndUnnamedPresetsAndClampsTheType)
{
  // Items 0 to 4 are read in turn. Item1 has a built-in's name and Item2 has none, so both are
  // skipped; Item4 repeats "Mine" and replaces Item0. That leaves "Other" from Item3 and then
  // "Mine" with Item4's quality of 99, in that order.
  StorePreset(0, L"Mine", 70, 64, 300, 7);
  StorePreset(1, L"Fast web", 55, 32, 50, 0);  // a built-in's name in this language
  StorePreset(2, L"", 60, 64, 300, 1);
  StorePreset(3, L"Other", 75, 128, 400, 1);
  StorePreset(4, L"Mine", 99, 320, 4000, 0);  // the later one of a name wins
  StorePreset(5, L"Sixth", 80, 48, 200, 1);   // beyond the five that are read
  publish_tests::WriteString(ItemKey(6), L"ProfileName", L"Defaults");
  auto controller = MakeController();
  EXPECT_EQ(Names(*controller), WithBuiltIns({L"Other", L"Mine"}));
  const CompressionPreset mine = controller->GetPreset(1);
  EXPECT_EQ(mine.imageQuality, 99);
  // Type 0 comes from Item4. The 7 stored in Item0 would have been read as 2, so this also shows
  // that nothing of the replaced preset is left.
  EXPECT_EQ(mine.imageCompressionType, 0);
  const CompressionPreset other = controller->GetPreset(0);
  EXPECT_EQ(other.imageCompressionType, 1);
}

TEST_F(CompressionPage, StoredTypesAndMissingValuesReadAsDefaults)
{
  struct Case {
    kmtutils::DWORD stored;
    int loaded;
  };
  // Types 0 to 2 are kept and anything larger becomes 2. The last case is -1 when seen as a signed
  // number; it must still end at the upper limit and not at 0.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{7, 2}, Case{0xFFFFFFFF, 2}}) {
    SCOPED_TRACE(c.stored);
    StorePreset(0, L"Typed", 70, 64, 300, c.stored);
    EXPECT_EQ(MakeController()->GetPreset(0).imageCompressionType, c.loaded);
  }
  kmtutils::reg_key key;
  key.Open(kmtutils::HKEY_CURRENT_USER, PresetsKey(), kmtutils::KEY_ALL_ACCESS);
  // Deletes the whole item first, because writing a new name alone would leave the numbers of the
  // loop's last preset in place and hide the defaults.
  key.RecurseDeleteKey(L"Item0");
  publish_tests::WriteString(ItemKey(0), L"ProfileName", L"Bare");
  const CompressionPreset bare = MakeController()->GetPreset(0);
  // With only a name stored, the other four values take their defaults: quality 85, audio 96,
  // video 600 and type 2.
  EXPECT_EQ(bare.imageQuality, 85);
  EXPECT_EQ(bare.audioBitrate, 96);
  EXPECT_EQ(bare.videoQuality, 600);
  EXPECT_EQ(bare.imageCompressionType, 2);
}

TEST_F(CompressionPage, SixSavesKeepTheFiveNewestFirstAndASavedNameMovesFirst)
{
  auto controller = MakeController();
  for (int i = 1; i <= 6; ++i) {
    // Each preset gets its own quality, 51 to 56, since AddUserPreset saves whatever the settings
    // hold at that moment.
    settings_.SetJpegQuality(static_cast<unsigned>(50 + i));
    controller->AddUserPreset(L"P" + std::to_wstring(i));
  }
  // Each save goes to the front and the list is cut to five, so the sixth pushes out P1, the
  // oldest.
  EXPECT_EQ(Names(*controller), WithBuiltIns({L"P6", L"P5", L"P4", L"P3", L"P2"}));
  EXPECT_EQ(publish_tests::StringValue(ItemKey(0), L"ProfileName"), L"P6");
  EXPECT_EQ(publish_tests::StringValue(ItemKey(4), L"ProfileName"), L"P2");
  EXPECT_EQ(StoredItems().size(), 5u);
  // A fresh controller reads the same list back.
  EXPECT_EQ(Names(*MakeController()), Names(*controller));

  settings_.SetJpegQuality(77);
  // P4 already exists with quality 54. Saving the name again moves it to the front and takes the
  // new 77, while the number of presets stays at five.
  controller->AddUserPreset(L"P4");
  EXPECT_EQ(Names(*controller), WithBuiltIns({L"P4", L"P6", L"P5", L"P3", L"P2"}));
  EXPECT_EQ(controller->GetPreset(0).imageQuality, 77);
  EXPECT_EQ(Names(*MakeController()), Names(*controller));
  // The built-in presets are never written.
  for (int i = 0; i < 5; ++i) EXPECT_NE(publish_tests::StringValue(ItemKey(i), L"ProfileName"), L"Disc");
}

TEST_F(CompressionPage, EmptyOrReservedNamesAreNotAdded)
{
  auto controller = MakeController();
  for (const wchar_t* name : {L"", L"Slow web", L"Disc", L"Custom"}) controller->AddUserPreset(name);
  // "Custom" is the list's own entry, not a preset name, and may be used.
  EXPECT_EQ(Names(*controller), WithBuiltIns({L"Custom"}));
}

TEST_F(CompressionPage, PresetValuesOutsideTheTablesApplyTheDefaults)
{
  // Audio 100 and video 650 are not among the rates the sliders offer, while quality 66 needs no
  // table. Applying the preset therefore keeps 66 and replaces the two others with defaults.
  StorePreset(0, L"Odd", 66, 100, 650, 1);
  StorePreset(1, L"Even", 52, 320, 4000, 0);
  settings_.SetAudioBitrateIndex(0);
  settings_.SetVideoQualityIndex(0);
  auto controller = MakeController();
  controller->Initialize();
  // Applying "Even" first moves audio and video to 320 and 4000, far from the defaults. The 96 and
  // 600 seen later must then come from applying "Odd" and cannot be values left standing.
  controller->OnPresetSelected(1);
  EXPECT_EQ(settings_.GetAudioBitrate(), 320u);
  EXPECT_EQ(settings_.GetVideoQuality(), 4000u);
  controller->OnPresetSelected(0);
  EXPECT_EQ(settings_.GetJpegQuality(), 66u);
  EXPECT_EQ(settings_.GetAudioBitrate(), 96u);
  EXPECT_EQ(settings_.GetVideoQuality(), 600u);
  EXPECT_EQ(settings_.GetImageCompressionType(), 1);
  EXPECT_EQ(view_.audioText, L"96 kBit/s");
  EXPECT_EQ(view_.videoText, L"600 kBit/s");
  EXPECT_EQ(view_.qualityText, L"66%");
  // The sliders work with positions in the rate tables and not with the rates: 96 stands at
  // position 3 of the audio table and 600 at position 10 of the video table.
  EXPECT_EQ(view_.positions[kCompressionAudio], 3);
  EXPECT_EQ(view_.positions[kCompressionVideo], 10);
  EXPECT_EQ(view_.radioType, 1);
}

TEST_F(CompressionPage, ChoosingTheCustomEntryChangesNothing)
{
  auto controller = MakeController();
  controller->Initialize();
  settings_.SetJpegQuality(61);
  // The index just past the last preset is the "Custom" entry. Choosing it must leave the settings
  // alone, so the 61 set by hand survives.
  controller->OnPresetSelected(controller->GetPresetCount());
  EXPECT_EQ(settings_.GetJpegQuality(), 61u);
}

TEST_F(CompressionPage, InitializeSelectsTheMatchingPresetElseCustom)
{
  struct Case {
    unsigned quality, audioIndex, videoIndex;
    int type;
    int selected;
  };
  // Low speed is 80/48/200/1, LAN 95/128/800/2.
  const Case cases[] = {{80, 1, 3, 1, 0}, {95, 4, 12, 2, 2}, {95, 4, 12, 1, 4}, {81, 1, 3, 1, 4}, {100, 6, 14, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    settings_.SetJpegQuality(c.quality);
    settings_.SetAudioBitrateIndex(c.audioIndex);
    settings_.SetVideoQualityIndex(c.videoIndex);
    settings_.SetImageCompressionType(c.type);
    // A blank view for each case, so a selection or position from the row before cannot satisfy
    // the checks.
    view_ = FakeCompressionView();
    MakeController()->Initialize();
    EXPECT_EQ(view_.selected, c.selected);
    EXPECT_EQ(view_.ranges[kCompressionImageQuality], std::make_pair(50, 100));
    EXPECT_EQ(view_.ranges[kCompressionAudio], std::make_pair(0, 8));
    EXPECT_EQ(view_.ranges[kCompressionVideo], std::make_pair(0, 20));
    EXPECT_EQ(view_.positions[kCompressionImageQuality], static_cast<int>(c.quality));
    EXPECT_EQ(view_.positions[kCompressionAudio], static_cast<int>(c.audioIndex));
    EXPECT_EQ(view_.positions[kCompressionVideo], static_cast<int>(c.videoIndex));
    EXPECT_EQ(view_.qualityEnabled, c.type != 0);
  }
}

TEST_F(CompressionPage, EveryChangeSelectsCustomEvenOntoAPresetsValues)
{
  // Each change lands exactly on the low-speed preset (80/48/200/1) from one value away.
  struct Change {
    const char* name;
    void (*prepare)(CCompressionSettingsStandalone&);
    void (*apply)(IPublishControllerCompression&);
  };
  const Change changes[] = {
      {"radio", [](CCompressionSettingsStandalone& s) { s.SetImageCompressionType(2); },
       [](IPublishControllerCompression& c) { c.SetImageCompressionType(1); }},
      {"quality", [](CCompressionSettingsStandalone& s) { s.SetJpegQuality(81); },
       [](IPublishControllerCompression& c) { c.SetJpegQuality(80); }},
      {"audio", [](CCompressionSettingsStandalone& s) { s.SetAudioBitrateIndex(2); },
       [](IPublishControllerCompression& c) { c.SetAudioIndex(1); }},
      {"video", [](CCompressionSettingsStandalone& s) { s.SetVideoQualityIndex(4); },
       [](IPublishControllerCompression& c) { c.SetVideoIndex(3); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    auto controller = MakeController();
    // Starts from the low-speed values so that `prepare` moves exactly one of them away.
    // Initialize then has to select "Custom", and the ASSERT below confirms that the prepared
    // state really differs from the preset.
    controller->ApplyPreset(0);
    change.prepare(settings_);
    controller->Initialize();
    ASSERT_EQ(view_.selected, 4);
    controller->ApplyPreset(0);
    // Puts the selection on the preset by hand; otherwise the 4 from Initialize would still be
    // there and the last check would pass without the change doing anything.
    view_.SelectPreset(0);
    change.prepare(settings_);
    change.apply(*controller);
    EXPECT_EQ(settings_.GetJpegQuality(), 80u);
    EXPECT_EQ(settings_.GetAudioBitrate(), 48u);
    EXPECT_EQ(settings_.GetVideoQuality(), 200u);
    EXPECT_EQ(settings_.GetImageCompressionType(), 1);
    // The settings now equal preset 0 in all four values, yet "Custom" is selected: a change made
    // by hand is not matched against the presets, which only Initialize does.
    EXPECT_EQ(view_.selected, 4);
  }
}

TEST_F(CompressionPage, ChangesShowTheirValueTexts)
{
  auto controller = MakeController();
  controller->Initialize();
  controller->SetJpegQuality(73);
  // Indexes at the two ends of their tables: audio 8 is the top of its range and gives 320, video
  // 0 is the bottom and gives 50.
  controller->SetAudioIndex(8);
  controller->SetVideoIndex(0);
  controller->SetImageCompressionType(0);
  EXPECT_EQ(view_.qualityText, L"73%");
  EXPECT_EQ(view_.audioText, L"320 kBit/s");
  EXPECT_EQ(view_.videoText, L"50 kBit/s");
  EXPECT_FALSE(view_.qualityEnabled);
  EXPECT_EQ(settings_.GetAudioBitrate(), 320u);
  EXPECT_EQ(settings_.GetVideoQuality(), 50u);
}

TEST_F(CompressionPage, GetPresetOutsideTheListThrows)
{
  auto controller = MakeController();
  // With the four built-ins alone these are 4, 5 and -1. Index 4 is where the view shows "Custom",
  // which has no preset behind it, so asking for it is an error here.
  for (const int index : {controller->GetPresetCount(), controller->GetPresetCount() + 1, -1}) {
    SCOPED_TRACE(index);
    try {
      controller->GetPreset(index);
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "preset index is out of range");
    }
  }
  // ApplyPreset is strict about the same index that OnPresetSelected quietly accepts as "Custom";
  // a caller holding a list index must go through the latter.
  EXPECT_THROW(controller->ApplyPreset(controller->GetPresetCount()), std::out_of_range);
}

TEST_F(CompressionPage, SaveDialogOkOnlyForAnUnreservedNonEmptyName)
{
  auto controller = MakeController();
  CSavePresetDlg dialog(*controller);
  // Before anything is typed the name is empty, so OK has to start disabled without waiting for a
  // first change.
  EXPECT_FALSE(dialog.IsOkEnabled());
  struct Case {
    const wchar_t* text;
    bool ok;
  };
  // Names are compared exactly: "network" and "Network " differ from the built-in "Network" by
  // case or by a trailing space and are therefore allowed. Nothing is trimmed, which is why
  // GetName must return the text as it was typed.
  for (const Case c : {Case{L"", false}, Case{L"Network", false}, Case{L" x", true}, Case{L"Network ", true},
                       Case{L"network", true}, Case{L"Disc", false}}) {
    dialog.OnNameChanged(c.text);
    EXPECT_EQ(dialog.IsOkEnabled(), c.ok) << std::string(c.text, c.text + std::wcslen(c.text));
    EXPECT_EQ(dialog.GetName(), c.text);
  }
}

TEST_F(CompressionPage, SavePresetAddsTheTypedNameUntrimmedAndSelectsIt)
{
  auto controller = MakeController();
  controller->Initialize();
  views_.typed = L" x";
  settings_.SetJpegQuality(64);
  controller->OnSavePreset();
  EXPECT_EQ(view_.names.front(), L" x");
  EXPECT_EQ(view_.names.back(), L"Custom");
  // One preset of the author's, four built-ins and "Custom" make six entries, with the new one in
  // front and selected.
  EXPECT_EQ(view_.names.size(), 6u);
  EXPECT_EQ(view_.selected, 0);
  EXPECT_EQ(publish_tests::StringValue(ItemKey(0), L"ProfileName"), L" x");
  EXPECT_EQ(controller->GetPreset(0).imageQuality, 64);

  // Cancelled, or a reserved name whose OK never enables: nothing changes.
  for (const wchar_t* typed : {static_cast<const wchar_t*>(nullptr), L"Fast web"}) {
    views_.typed = typed;
    // Moves the selection off the preset saved above, so that a refill or a new selection, which
    // would set it to -1 or 0, is noticed.
    view_.selected = 4;
    controller->OnSavePreset();
    EXPECT_EQ(Names(*controller), WithBuiltIns({L" x"}));
    EXPECT_EQ(view_.selected, 4);
  }
  // One run for the successful save and one for each of the two refused ones: the dialog did open
  // every time, so the unchanged list is due to its answer.
  EXPECT_EQ(views_.runs, 3);
}

}  // namespace
