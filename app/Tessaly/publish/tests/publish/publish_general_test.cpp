// The General page's controller through a fake view over a live settings object: what each
// destination shows, the output-option rules, validation with its messages and focus, the
// output-folder check on real folders, and the dialogs it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <kmtutils/output_folder.h>
#include <publish/ftp_dialogs.h>
#include <publish/online_login_dlg_controller.h>
#include <publish/publish_dialog_views.h>
#include <publish/publish_general.h>
#include <publish/settings_keys.h>
#include <pyxtal_commons/message_catalogues.h>
#include <pyxtal_commons/translated_catalogues.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/colour_dialog.h>
#include <ui/fake_check_box_message_box.h>
#include <ui/fake_file_dialogs.h>
#include <ui/fake_message_box.h>
#include <win32/constants.h>

#include "publish_test_support.h"

namespace {

using namespace publish;

// A made-up handle that the fakes only pass along and compare. Tests look for it as the owner of
// message boxes and the parent of dialogs, to prove that the controller asked the view for its
// window.
const ui::HWND kPage = reinterpret_cast<ui::HWND>(0x2061);

// Keeps the state of every control the controller drives, by control id, and a log of the
// calls that order matters for.
class FakeGeneralView : public IPublishGeneral {
public:
  // The log is borrowed by reference and shared with FakeListener, so it must outlive the view;
  // the fixture declares it first for that reason.
  explicit FakeGeneralView(std::vector<std::string>& log) : log_(log) {}

  void SetOutputFolderText(const std::wstring& text) override { texts[kGeneralFolderCombo] = text; }
  // Kind 1 ticks FTP and kind 2 ticks mail. Any other value, 0 included, falls through to "My
  // computer".
  void SelectWebType(int kind) override
  {
    // All three are cleared first, so the map behaves like a real radio group with one button
    // ticked at a time.
    for (int id : {kGeneralMyComputer, kGeneralFtpRadio, kGeneralMailRadio}) checked[id] = false;
    checked[kind == 1 ? kGeneralFtpRadio : kind == 2 ? kGeneralMailRadio : kGeneralMyComputer] = true;
  }
  void FillFtpAccounts(const std::vector<std::wstring>& texts) override { ftpEntries = texts; }
  void FillRecentFolders(const std::vector<std::wstring>& texts) override { folderEntries = texts; }
  void FillMailRecipients(const std::vector<std::wstring>& texts) override { mailEntries = texts; }
  void SetDestinationLabel(const std::wstring& text) override { texts[kGeneralDestinationLabel] = text; }
  void ShowFolderRow(bool show) override { Show({kGeneralFolderCombo, kGeneralBrowseButton}, show); }
  void ShowFtpRow(bool show) override { Show({kGeneralFtpCombo, kGeneralFtpAccountsButton}, show); }
  void ShowMailRow(bool show) override { Show({kGeneralMailCombo}, show); }
  // Sets all three destination rows as well as the fields. The last write wins, so a caller that
  // wants just one row visible has to call the row methods after this one.
  void ShowWebFields(bool show) override
  {
    ShowFolderRow(show);
    ShowFtpRow(show);
    ShowMailRow(show);
    Show(kWebFieldControls, show);
  }
  void ShowOnlineFields(bool show) override
  {
    Show(kOnlineFieldControls, show);
  }
  void SetFileName(const std::wstring& text) override { texts[kGeneralFileName] = text; }
  void SetQuizTitle(const std::wstring& text) override { texts[kGeneralQuizTitle] = text; }
  // The box and its label change together.
  void EnableFileName(bool enable) override { enabled[kGeneralFileName] = enabled[kGeneralFileNameLabel] = enable; }
  void SetAccountText(const std::wstring& text) override { texts[kGeneralAccount] = text; }
  void SetTags(const std::wstring& text) override { texts[kGeneralTags] = text; }
  void SetDescription(const std::wstring& text) override { texts[kGeneralDescription] = text; }
  void CheckGenerateHtml(bool check) override { checked[kGeneralGenerateHtml] = check; }
  // Writes both radios from one flag, so exactly one of the pair is ticked after the call.
  void SelectXhtml(bool xhtml) override
  {
    checked[kGeneralXhtml] = xhtml;
    checked[kGeneralHtml] = !xhtml;
  }
  void CheckGenerateExe(bool check) override { checked[kGeneralGenerateExe] = check; }
  void CheckZipFiles(bool check) override { checked[kGeneralZipFiles] = check; }
  void EnableGenerateHtml(bool enable) override { enabled[kGeneralGenerateHtml] = enable; }
  void EnableHtmlKind(bool enable) override { enabled[kGeneralHtml] = enabled[kGeneralXhtml] = enable; }
  void EnableGenerateExe(bool enable) override { enabled[kGeneralGenerateExe] = enable; }
  void EnableZipFiles(bool enable) override { enabled[kGeneralZipFiles] = enable; }
  void EnableAutoSize(bool enable) override { enabled[kGeneralAutoSize] = enable; }
  void ShowBackgroundColor(std::uint32_t color) override { swatch = color; }
  // Numbers are kept as the text the edit box would hold, so a width of 800 is read back as "800".
  void SetMovieWidth(int width) override { texts[kGeneralWidth] = std::to_wstring(width); }
  void SetMovieHeight(int height) override { texts[kGeneralHeight] = std::to_wstring(height); }
  void CheckAutoSize(bool check) override { checked[kGeneralAutoSize] = check; }
  void SetFrameRate(int frameRate) override { texts[kGeneralFrameRate] = std::to_wstring(frameRate); }
  void FocusMovieWidth() override { Focus(kGeneralWidth); }
  void FocusMovieHeight() override { Focus(kGeneralHeight); }
  void FocusFrameRate() override { Focus(kGeneralFrameRate); }
  void FocusFileName() override { Focus(kGeneralFileName); }
  void FocusOutputFolder() override { Focus(kGeneralFolderCombo); }
  void FocusFtpAccounts() override { Focus(kGeneralFtpAccountsButton); }
  void FillFlashVersions(const std::vector<std::wstring>& texts) override { versionEntries = texts; }
  // Works only after FillFlashVersions, because the index is checked against the entries filled so
  // far. With two entries, index 1 is stored and index 2 throws, as does any index from 0 up while
  // the list is still empty.
  void SelectFlashVersion(int index) override
  {
    // The cast keeps the comparison signed. Against the unsigned size, -1 would turn into a huge
    // number and throw.
    if (index >= int(versionEntries.size()))
      throw std::range_error("flash version index is greater than count of available versions");
    selectedVersion = index;
  }
  ui::HWND GetPageWindow() override { return kPage; }
  void ShowCorrectAnswersBox(bool show) override { shown[kGeneralCorrectAnswers] = show; }
  void EnableCorrectAnswersBox(bool enable) override { enabled[kGeneralCorrectAnswers] = enable; }
  void CheckCorrectAnswersBox(bool check) override { checked[kGeneralCorrectAnswers] = check; }
  // With withFirst false, "My computer" keeps whatever state it had. That makes it possible to
  // show it without the other two radios, which is what the Word rows of kBaseCases expect from
  // the base controller.
  void ShowWebTypeButtons(bool show, bool withFirst) override
  {
    Show({kGeneralFtpRadio, kGeneralMailRadio}, show);
    if (withFirst) shown[kGeneralMyComputer] = show;
  }
  // The background label and swatch are set apart from the other options. With backgroundFollows
  // true they get the same state as the rest, with false the opposite one. So (false, false) hides
  // the options but shows the swatch, and (false, true) hides everything.
  void ShowOutputOptions(bool show, bool backgroundFollows) override
  {
    Show(kOutputOptionControls, show);
    // Runs last, so this call decides the two background controls even if the option list names
    // them as well.
    Show({kGeneralBackgroundLabel, kGeneralSwatch}, backgroundFollows ? show : !show);
  }

  // Keyed by control id and read with operator[], which adds a false entry for a control nobody
  // has touched. A false reading can therefore mean "switched off" or "not written yet"; a test
  // that must tell them apart has to clear the map or set a known state first.
  std::map<int, bool> shown, enabled, checked;
  std::map<int, std::wstring> texts;
  std::vector<std::wstring> ftpEntries, folderEntries, mailEntries, versionEntries;
  // Stays -1 until a version is selected.
  int selectedVersion = -1;
  // The start value differs from every colour the tests store, so an untouched swatch cannot pass
  // for a painted one.
  std::uint32_t swatch = 0xDEADBEEF;
  // Zero means that the focus has not moved; passing validation cases expect exactly that.
  int focus = 0;
  // Message boxes shown by the time the focus moved.
  std::size_t boxesAtFocus = 0;
  // Not owned, and set by the fixture once its message box fake exists. While it is null,
  // boxesAtFocus is recorded as 0.
  const ui::CFakeMessageBox* boxes = nullptr;

private:
  // Lets callers write the ids in braces. The span points into the list's backing array, which
  // lives until the call has finished, so nothing may keep the span beyond that.
  void Show(std::initializer_list<int> ids, bool show) { Show(std::span<const int>(ids.begin(), ids.size()), show); }
  void Show(std::span<const int> ids, bool show)
  {
    for (int id : ids) shown[id] = show;
  }
  // Every focus method of the view ends here. It notes the control and how many message boxes had
  // been shown by then, which lets a test prove that the warning came before the focus moved.
  void Focus(int id)
  {
    focus = id;
    boxesAtFocus = boxes ? boxes->Calls().size() : 0;
    log_.push_back("focus " + std::to_string(id));
  }
  std::vector<std::string>& log_;
};

// Writes to the same log as the view, so one comparison covers the order across both, such as
// "page 0" followed by the focus entry.
class FakeListener : public IPublishControllerListener {
public:
  explicit FakeListener(std::vector<std::string>& log) : log_(log) {}
  void OnSettingChanged() override { log_.push_back("changed"); }
  void OnDestinationChanged() override { log_.push_back("destination"); }
  // Counts the boxes at the moment the page is brought up. Validation must show the page before it
  // warns, so the expected count there is 0.
  void ShowPage(int page) override
  {
    log_.push_back("page " + std::to_string(page));
    boxesAtShowPage = boxes ? boxes->Calls().size() : 0;
  }
  // Starts at a number no test expects. If ShowPage were not called, the check for 0 boxes would
  // fail instead of passing by accident.
  std::size_t boxesAtShowPage = 99;
  const ui::CFakeMessageBox* boxes = nullptr;

private:
  std::vector<std::string>& log_;
};

// Runs the FTP and login dialogs by script.
class ScriptedGeneralViews : public IPublishDialogViews {
public:
  // Stands in for the modal loop: the script acts as the user on the dialog object and its return
  // value becomes the dialog result. Without a script the dialog counts as cancelled.
  int RunFtpSettingsDialog(ui::HWND parent, CFtpSettingsDialog& dialog) override
  {
    parents.push_back(parent);
    return ftpScript ? ftpScript(dialog) : win32::IDCANCEL;
  }
  int RunFtpAccountDlg(ui::HWND, CFtpAccountDlg&) override { return win32::IDCANCEL; }
  // Records its parent in the same list as the FTP dialog, so the list shows the order in which
  // the two kinds were opened.
  int RunTVOLoginDlg(ui::HWND parent, libtvonline::IOnlineLoginDlgController& controller) override
  {
    parents.push_back(parent);
    return loginScript ? loginScript(controller) : win32::IDCANCEL;
  }
  std::function<int(CFtpSettingsDialog&)> ftpScript;
  std::function<int(libtvonline::IOnlineLoginDlgController&)> loginScript;
  // The owner window passed to each scripted dialog, in call order. RunFtpAccountDlg does not add
  // to it.
  std::vector<ui::HWND> parents;
};

// A function-local static is built on first use and lasts until the program ends. The fixture
// hands out its address for each test and does not take it back, so a catalogue owned by the
// fixture would leave a dangling pointer behind.
pyxtal_commons::CMessagesCommon& Catalogue()
{
  static pyxtal_commons::CMessagesCommon messages;
  return messages;
}

// Short texts that still carry their placeholders, so tests can compare whole messages: the width
// text turns into "Width 4..2560" once the limits are filled in. The account text has no angle
// brackets here, although the page shows it with them.
const char kGeneralMessages[] =
    "<message id=\"IDS_WIDTH_IS_INVALID\">Width {MIN}..{MAX}</message>"
    "<message id=\"IDS_HEIGHT_IS_INVALID\">Height {MIN}..{MAX}</message>"
    "<message id=\"IDS_FRAME_RATE_IS_INVALID\">Rate {MIN}..{MAX}</message>"
    "<message id=\"IDS_SPECIFY_FILE_NAME\">Name?</message>"
    "<message id=\"IDS_SPECIFY_FOLDER\">Folder?</message>"
    "<message id=\"IDS_SPECIFY_FTP\">Ftp?</message>"
    "<message id=\"IDS_ACCOUNT_NOT_SPECIFIED\">no account</message>"
    "<message id=\"IDS_DESTINATION_LOCAL_FOLDER\">Folder:</message>"
    "<message id=\"IDS_DESTINATION_FTP\">FTP:</message>"
    "<message id=\"IDS_DESTINATION_EMAIL\">Mail:</message>"
    "<message id=\"IDS_DESTINATION_TVONLINE\">Online:</message>"
    "<message id=\"IDS_DESTINATION_FOLDER_IS_NOT_EMPTY\">Replace {FOLDER}?</message>"
    "<message id=\"IDS_DESTINATION_FOLDER_HOLDS_OTHER_FILES\">Other files in {FOLDER}</message>"
    "<message id=\"IDS_WARNING\">Warning</message>"
    "<message id=\"IDS_SELECT_DESTINATION_FOLDER\">Pick a folder</message>"
    "<message id=\"FLASH_VERSION_8\">Eight</message>"
    "<message id=\"FLASH_VERSION_10\">Ten</message>";

// Runs the real controller and settings against fakes for everything with a window. Members are
// built from top to bottom and destroyed in reverse, and several depend on earlier ones, so their
// order must be kept.
class GeneralPage : public ::testing::Test {
protected:
  // Connects both fakes to the message box fake. This has to wait for the constructor body,
  // because boxes_ is declared after view_ and listener_ and does not exist yet when they are
  // built.
  GeneralPage()
  {
    pyxtal_commons::SetMessagesCommon(&Catalogue());
    view_.boxes = &boxes_;
    listener_.boxes = &boxes_;
  }
  // Puts the earlier dialog views back. The destructor body runs before the members go, so the
  // global pointer does not outlast views_.
  ~GeneralPage() override { SetPublishDialogViews(previousViews_); }

  // The base or this edition's controller over the settings, bound to the view.
  std::unique_ptr<CPublishControllerGeneral> MakeController(bool free)
  {
    // Both branches convert to a pointer to the base class, so the same test code can drive either
    // edition.
    std::unique_ptr<CPublishControllerGeneral> controller =
        free ? std::make_unique<CPublishControllerGeneralFree>(settings_) : std::make_unique<CPublishControllerGeneral>(settings_);
    controller->SetView(&view_);
    // The 0 is the page number that the controller hands back through ShowPage; it shows up in the
    // log as "page 0".
    controller->SetListener(&listener_, 0);
    return controller;
  }
  // Destination 0 is the web, 1 the online service, 2 an LMS and 3 Word. Web type 0 is a local
  // folder, 1 FTP and 2 e-mail.
  void SetDestination(int destination, int webType)
  {
    settings_.GetDestinationSettings().SetDestinationType(destination);
    settings_.GetDestinationSettings().SetWebType(webType);
  }
  // A local-folder publish whose checks before the folder all pass.
  void ValidFolderPublish(const std::wstring& folder, const std::wstring& name)
  {
    SetDestination(0, 0);
    settings_.GetDestinationSettings().SetOutputFolder(folder);
    settings_.GetQuizSpecificSettings().SetFileName(name);
  }

  // Declared before settings_, so the settings are built and destroyed while the scratch registry
  // is in place and a test that saves a login writes there.
  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder scratch_;
  // Needs scratch_ to exist already, because HOME is pointed at a folder below it.
  testsupport::EnvironmentGuard home_{"HOME", (scratch_.path() / "home").c_str()};
  publish_tests::ScopedTranslator translator_{kGeneralMessages};
  CSettingsStandalone settings_;
  // Must come before view_ and listener_, which hold references to it.
  std::vector<std::string> log_;
  FakeGeneralView view_{log_};
  FakeListener listener_{log_};
  ui::CFakeMessageBox boxes_;
  // Makes the fake current for as long as this member lives. It is declared after boxes_, so it is
  // destroyed first and the fake is uninstalled before it goes away.
  ui::CScopedInstall<ui::IMessageBox> installBoxes_{boxes_};
  ui::CFakeCheckBoxMessageBox questions_;
  ui::CScopedInstall<ui::ICheckBoxMessageBox> installQuestions_{questions_};
  ScriptedGeneralViews views_;
  // The initialiser does the installing: it makes views_ current and keeps the pointer that was
  // there before, for the destructor to restore. It must therefore stay below views_.
  IPublishDialogViews* previousViews_ = SetPublishDialogViews(&views_);
};

// What one destination and web type show with each controller. Stored: ZIP off, auto size on.
struct VisibilityCase {
  // These two are the input of a case; the members after them are the expected results.
  int destination, webType;
  // The values hold for the base controller. The test derives those of the free edition by
  // requiring "and not free" for the web-type radios and the output options; the other columns
  // apply to both as they are.
  bool folderRow, ftpRow, mailRow, myComputer, otherRadios, outputOptions, swatch, correctAnswers, fileNameShown,
      fileNameEnabled, onlineFields, autoSizeEnabled, autoSizeChecked, zipChecked, zipEnabled;
  const wchar_t* label;
};

// clang-format off
const VisibilityCase kBaseCases[] = {
  // d  w  folder ftp    mail   myComp others options swatch correct nameShown nameOn online autoOn autoTick zipTick zipOn
  {0, 0, true,  false, false, true,  true,  true,  true,  false, true,  true,  false, true,  true,  false, true, L"Folder:"},
  {0, 1, false, true,  false, true,  true,  true,  true,  false, true,  true,  false, true,  true,  false, true, L"FTP:"},
  {0, 2, false, false, true,  true,  true,  true,  true,  false, true,  true,  false, true,  true,  true,  false, L"Mail:"},
  {1, 0, false, false, false, false, false, true,  true,  false, false, false, true,  false, false, false, false, L"Online:"},
  {1, 1, false, false, false, false, false, true,  true,  false, false, false, true,  false, false, false, false, L"Online:"},
  {1, 2, false, false, false, false, false, true,  true,  false, false, false, true,  false, false, false, false, L"Online:"},
  {2, 0, true,  false, false, true,  true,  true,  true,  false, true,  true,  false, true,  true,  false, true, L"Folder:"},
  {2, 1, false, true,  false, true,  true,  true,  true,  false, true,  true,  false, true,  true,  false, true, L"FTP:"},
  {2, 2, false, false, true,  true,  true,  true,  true,  false, true,  true,  false, true,  true,  true,  false, L"Mail:"},
  {3, 0, true,  false, false, true,  false, false, false, true,  true,  true,  false, true,  true,  false, true, L"Folder:"},
  {3, 1, true,  false, false, true,  false, false, false, true,  true,  true,  false, true,  true,  false, true, L"Folder:"},
  {3, 2, true,  false, false, true,  false, false, false, true,  true,  true,  false, true,  true,  false, true, L"Folder:"},
};
// clang-format on

TEST_F(GeneralPage, EachDestinationAndWebTypeShowsItsRowsAndOptions)
{
  // Both editions run through the same twelve rows over one settings object, which is why the
  // stored values are set again in each pass.
  for (const bool free : {false, true}) {
    for (const VisibilityCase& c : kBaseCases) {
      SCOPED_TRACE(std::string(free ? "free " : "base ") + std::to_string(c.destination) + "/" + std::to_string(c.webType));
      settings_.GetOutputSettings().SetZipFiles(false);
      settings_.GetOutputSettings().SetAutoSize(true);
      SetDestination(c.destination, c.webType);
      // Forgets the visibility left by the previous case, so a control shown there cannot satisfy
      // this one.
      view_.shown.clear();
      auto controller = MakeController(free);
      controller->Refresh();
      EXPECT_EQ(view_.shown[kGeneralFolderCombo], c.folderRow);
      EXPECT_EQ(view_.shown[kGeneralBrowseButton], c.folderRow);
      EXPECT_EQ(view_.shown[kGeneralFtpCombo], c.ftpRow);
      EXPECT_EQ(view_.shown[kGeneralFtpAccountsButton], c.ftpRow);
      EXPECT_EQ(view_.shown[kGeneralMailCombo], c.mailRow);
      // This edition shows no web-type radio and no output option or movie property.
      EXPECT_EQ(view_.shown[kGeneralMyComputer], c.myComputer && !free);
      // False for the online service, where no web type applies, and for Word, where only "My
      // computer" remains.
      EXPECT_EQ(view_.shown[kGeneralFtpRadio], c.otherRadios && !free);
      EXPECT_EQ(view_.shown[kGeneralMailRadio], c.otherRadios && !free);
      for (int id : {kGeneralGenerateHtml, kGeneralGenerateExe, kGeneralZipFiles, kGeneralWidth, kGeneralAutoSize,
                     kGeneralFlashVersion, kGeneralMovieGroup})
        EXPECT_EQ(view_.shown[id], c.outputOptions && !free) << id;
      // Not combined with the edition: the free page hides the output options but keeps the
      // background colour. For Word the swatch is hidden in both.
      EXPECT_EQ(view_.shown[kGeneralSwatch], c.swatch);
      EXPECT_EQ(view_.shown[kGeneralBackgroundLabel], c.swatch);
      EXPECT_EQ(view_.shown[kGeneralCorrectAnswers], c.correctAnswers);
      EXPECT_EQ(view_.shown[kGeneralFileName], c.fileNameShown);
      EXPECT_EQ(view_.enabled[kGeneralFileName], c.fileNameEnabled);
      EXPECT_EQ(view_.shown[kGeneralTags], c.onlineFields);
      EXPECT_EQ(view_.shown[kGeneralChangeAccount], c.onlineFields);
      // The online service shows auto size disabled and unticked although the stored value is on.
      // The check on the settings further down makes sure the display did not overwrite it.
      EXPECT_EQ(view_.enabled[kGeneralAutoSize], c.autoSizeEnabled);
      EXPECT_EQ(view_.checked[kGeneralAutoSize], c.autoSizeChecked);
      // The hidden boxes of this edition get the same check and enable states.
      EXPECT_EQ(view_.checked[kGeneralZipFiles], c.zipChecked);
      // E-mail shows ZIP ticked and locked, and the online service shows it unticked and locked.
      // In the other rows the user can change it and it shows the stored value.
      EXPECT_EQ(view_.enabled[kGeneralZipFiles], c.zipEnabled);
      EXPECT_FALSE(settings_.GetOutputSettings().GetZipFiles()) << "a forced ZIP is only shown";
      EXPECT_TRUE(settings_.GetOutputSettings().GetAutoSize());
      EXPECT_EQ(view_.texts[kGeneralDestinationLabel], c.label);
      // Word always shows "My computer" as the web type; the stored type stays.
      const int radio = c.destination == 3 || c.webType == 0 ? kGeneralMyComputer
                        : c.webType == 1                     ? kGeneralFtpRadio
                                                             : kGeneralMailRadio;
      // Checked even where the radios are hidden. For example, 1/2 must tick mail although the
      // online page shows no radio, while 3/2 must tick "My computer".
      EXPECT_TRUE(view_.checked[radio]);
      // Showing Word must not reset the stored type. In case 3/2 the page displays "My computer"
      // while the settings still say 2, so the choice is there again when the user goes back to
      // another destination.
      EXPECT_EQ(settings_.GetDestinationSettings().GetWebType(), c.webType);
    }
  }
}

// ZIP is locked by the kind of LMS as well as by e-mail. The stored choice must survive the lock,
// so that it comes back when the kind changes.
TEST_F(GeneralPage, BlackboardForcesZipUntilTheLmsKindChangesBack)
{
  for (const bool free : {false, true}) {
    SCOPED_TRACE(free ? "free" : "base");
    settings_.GetOutputSettings().SetZipFiles(false);
    SetDestination(2, 0);
    // Gives access to the LMS settings held by settings_, not to a copy: changes made through it
    // reach the controller without being written back.
    auto lms = settings_.GetQuizSpecificSettings().GetLmsSettings();
    // A kind that does not force ZIP. It has to be set in each round, because the first round ends
    // with a different kind.
    lms->SetLmsVersion(libscorm::kLmsScorm2004);
    auto controller = MakeController(free);
    controller->Refresh();
    EXPECT_FALSE(view_.checked[kGeneralZipFiles]);
    EXPECT_TRUE(view_.enabled[kGeneralZipFiles]);

    // The LMS page chooses Blackboard; showing this page again applies it.
    lms->SetLmsVersion(libscorm::kLmsBlackboard);
    controller->OnPageShown();
    EXPECT_TRUE(view_.checked[kGeneralZipFiles]);
    EXPECT_FALSE(view_.enabled[kGeneralZipFiles]);
    // The tick is display only. If it were stored, the switch to AICC below would find true and
    // could not bring back the unticked box.
    EXPECT_FALSE(settings_.GetOutputSettings().GetZipFiles());

    lms->SetLmsVersion(libscorm::kLmsAicc);
    controller->OnPageShown();
    // The box is unticked again because the page went back to the stored value, which was false
    // throughout.
    EXPECT_FALSE(view_.checked[kGeneralZipFiles]);
    EXPECT_TRUE(view_.enabled[kGeneralZipFiles]);
  }
}

TEST_F(GeneralPage, WebTypeChangeStoresAndReportsIt)
{
  SetDestination(0, 0);
  auto controller = MakeController(false);
  controller->Refresh();
  // Drops what Refresh may have logged, so the comparison at the end covers SetWebType alone.
  log_.clear();
  controller->SetWebType(2);
  EXPECT_EQ(settings_.GetDestinationSettings().GetWebType(), 2);
  EXPECT_TRUE(view_.checked[kGeneralMailRadio]);
  EXPECT_TRUE(view_.shown[kGeneralMailCombo]);
  EXPECT_FALSE(view_.shown[kGeneralFolderCombo]);
  EXPECT_TRUE(view_.checked[kGeneralZipFiles]);
  // The order is part of the contract: the setting is reported first, then the destination. Each
  // report comes exactly once.
  EXPECT_EQ(log_, (std::vector<std::string>{"changed", "destination"}));
}

// One validation failure: how the settings get there, the message the user reads and the
// field that gets the focus.
struct ValidationCase {
  const char* name;
  // Starts from settings that pass and breaks what the case is about, or moves a value to the edge
  // of its range.
  std::function<void(CSettingsStandalone&)> setup;
  bool passes;
  std::wstring message;
  // The control id expected to get the focus, or 0 for a case that passes.
  int focus;
};

TEST_F(GeneralPage, ValidationChecksInOrderAndFocusesTheFaultyField)
{
  const std::wstring folder = scratch_.wpath() + L"/out";
  // Returns a second function that copies v. The copy is needed because the setup runs in the loop
  // below, long after the argument of this call has gone.
  const auto width = [](int v) { return [v](CSettingsStandalone& s) { s.GetOutputSettings().SetMovieWidth(v); }; };
  const auto height = [](int v) { return [v](CSettingsStandalone& s) { s.GetOutputSettings().SetMovieHeight(v); }; };
  const auto rate = [](int v) { return [v](CSettingsStandalone& s) { s.GetOutputSettings().SetFrameRate(v); }; };
  // The numeric cases sit on both sides of each limit: 3 fails and 4 passes, 2560 passes and 2561
  // fails. "Width before rate" breaks two fields and expects just the first message. A missing FTP
  // account sends the focus to the accounts button, where the user can add one, and not to the
  // list.
  const std::vector<ValidationCase> cases = {
      {"width 3", width(3), false, L"Width 4..2560", kGeneralWidth},
      {"width 4", width(4), true, L"", 0},
      {"width 2560", width(2560), true, L"", 0},
      {"width 2561", width(2561), false, L"Width 4..2560", kGeneralWidth},
      {"empty width box", width(0), false, L"Width 4..2560", kGeneralWidth},
      {"height 3", height(3), false, L"Height 4..2560", kGeneralHeight},
      {"height 4", height(4), true, L"", 0},
      {"height 2560", height(2560), true, L"", 0},
      {"height 2561", height(2561), false, L"Height 4..2560", kGeneralHeight},
      {"rate 0", rate(0), false, L"Rate 1..100", kGeneralFrameRate},
      {"rate 1", rate(1), true, L"", 0},
      {"rate 100", rate(100), true, L"", 0},
      {"rate 101", rate(101), false, L"Rate 1..100", kGeneralFrameRate},
      {"width before rate", [](CSettingsStandalone& s) { s.GetOutputSettings().SetMovieWidth(1); s.GetOutputSettings().SetFrameRate(0); },
       false, L"Width 4..2560", kGeneralWidth},
      {"empty file name", [](CSettingsStandalone& s) { s.GetQuizSpecificSettings().SetFileName(L""); }, false, L"Name?",
       kGeneralFileName},
      {"file name that leaves the folder", [](CSettingsStandalone& s) { s.GetQuizSpecificSettings().SetFileName(L".."); },
       false, L"Name?", kGeneralFileName},
      {"empty folder", [](CSettingsStandalone& s) { s.GetDestinationSettings().SetOutputFolder(L""); }, false,
       L"Folder?", kGeneralFolderCombo},
      {"FTP without accounts", [](CSettingsStandalone& s) { s.GetDestinationSettings().SetWebType(1); }, false, L"Ftp?",
       kGeneralFtpAccountsButton},
      {"e-mail without a recipient", [](CSettingsStandalone& s) { s.GetDestinationSettings().SetWebType(2); }, true,
       L"", 0},
      {"LMS folder without a name", [](CSettingsStandalone& s) {
         // An LMS publish to a folder needs a file name just as a web publish does.
         s.GetDestinationSettings().SetDestinationType(2);
         s.GetQuizSpecificSettings().SetFileName(L"");
       }, false, L"Name?", kGeneralFileName},
      {"Word needs no folder", [](CSettingsStandalone& s) {
         // The file name stays "quiz" here, so the case isolates the folder: Word must pass even
         // when it is empty.
         s.GetDestinationSettings().SetDestinationType(3);
         s.GetDestinationSettings().SetOutputFolder(L"");
       }, true, L"", 0},
  };
  for (const ValidationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts every value the cases change back to a passing one, so no case inherits the fault of
    // the one before. The folder is not created, so the output-folder check finds nothing to ask
    // about.
    ValidFolderPublish(folder, L"quiz");
    settings_.GetOutputSettings().SetMovieWidth(640);
    settings_.GetOutputSettings().SetMovieHeight(480);
    settings_.GetOutputSettings().SetFrameRate(24);
    c.setup(settings_);
    boxes_.Clear();
    log_.clear();
    view_.focus = 0;
    // Uses the free edition, which hides the size and frame-rate boxes. The limits are enforced
    // there all the same.
    auto controller = MakeController(true);
    EXPECT_EQ(controller->Validate(), c.passes);
    EXPECT_EQ(view_.focus, c.focus);
    if (c.passes) {
      EXPECT_TRUE(boxes_.Calls().empty());
      // A pass leaves no trace: no page is brought up and no focus is moved.
      EXPECT_TRUE(log_.empty());
      continue;
    }
    // An ASSERT, because the next lines read the first entry. On failure it ends the whole test,
    // including the remaining cases.
    ASSERT_EQ(boxes_.Calls().size(), 1u);
    EXPECT_EQ(boxes_.Calls()[0].text, c.message);
    EXPECT_EQ(boxes_.Calls()[0].owner, kPage);
    // The mask keeps the icon bits of the message box type, so the check does not depend on which
    // buttons are used.
    EXPECT_EQ(boxes_.Calls()[0].type & 0xF0u, unsigned(win32::MB_ICONWARNING));
    // The page first, then the message, then the focus.
    EXPECT_EQ(log_, (std::vector<std::string>{"page 0", "focus " + std::to_string(c.focus)}));
    EXPECT_EQ(listener_.boxesAtShowPage, 0u);
    // One box by the time the focus moved, against none when the page was shown: together these
    // prove the sequence of page, message and focus.
    EXPECT_EQ(view_.boxesAtFocus, 1u);
  }
}

// Builds the controller directly because MakeController would attach a listener. Without one there
// is no page to bring up, but the warning and the focus must still come.
TEST_F(GeneralPage, ValidationWithoutAListenerStillWarns)
{
  settings_.GetOutputSettings().SetMovieWidth(3);
  CPublishControllerGeneralFree controller(settings_);
  controller.SetView(&view_);
  EXPECT_FALSE(controller.Validate());
  EXPECT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(view_.focus, kGeneralWidth);
}

// Uses real folders below the scratch folder, because the check depends on what is actually on
// disk.
class OutputFolderCheck : public GeneralPage {
protected:
  // The folder the check looks at: the output folder plus the file name, here out/quiz.
  std::filesystem::path Target() const { return scratch_.path() / "out" / "quiz"; }
  void Prepare() { ValidFolderPublish((scratch_.path() / "out").wstring(), L"quiz"); }
  // The target holds a movie of an earlier publish, marked as ours.
  void PrepareEarlierOutput()
  {
    Prepare();
    scratch_.write("out/quiz/quiz.swf", "movie");
    // The marker is what separates earlier output from the user's own files; without it the same
    // folder would be refused instead of questioned. An ASSERT that fails here ends this helper
    // but not the test that called it.
    ASSERT_TRUE(kmtutils::WriteOutputFolderMarker(Target().wstring()));
  }
};

TEST_F(OutputFolderCheck, MissingOrFileLessFoldersPassUnasked)
{
  Prepare();
  auto controller = MakeController(true);
  EXPECT_TRUE(controller->ConfirmNonEmptyFolder()) << "missing";
  // Nested folders without a single file count as empty.
  std::filesystem::create_directories(Target() / "a" / "b");
  EXPECT_TRUE(controller->ConfirmNonEmptyFolder()) << "sub-folders only";
  // The check itself must not tidy up; the folders it accepted are still there.
  EXPECT_TRUE(std::filesystem::exists(Target() / "a" / "b"));
  EXPECT_TRUE(questions_.Calls().empty());
  EXPECT_TRUE(boxes_.Calls().empty());
}

TEST_F(OutputFolderCheck, EarlierOutputIsQuestionedAndNoFails)
{
  PrepareEarlierOutput();
  // Queues the answer and the state of the tick box: No, with the box ticked.
  questions_.QueueAnswer(win32::IDNO, true);
  auto controller = MakeController(true);
  // Goes through Validate and not straight to the folder check, to show that the question is part
  // of validation and that No makes it fail.
  EXPECT_FALSE(controller->Validate());
  ASSERT_EQ(questions_.Calls().size(), 1u);
  EXPECT_EQ(questions_.Calls()[0].text, L"Replace " + Target().wstring() + L"?");
  EXPECT_EQ(questions_.Calls()[0].caption, L"Warning");
  EXPECT_EQ(questions_.Calls()[0].type, unsigned(win32::MB_YESNO | win32::MB_ICONQUESTION));
  // The focus goes to the folder box, so the user can pick another place right away.
  EXPECT_EQ(view_.focus, kGeneralFolderCombo);
  EXPECT_TRUE(boxes_.Calls().empty()) << "no further message";
  EXPECT_TRUE(std::filesystem::exists(Target() / "quiz.swf"));
  // No with the box ticked keeps asking.
  EXPECT_TRUE(settings_.GetConfirmFolderClearing());
}

TEST_F(OutputFolderCheck, YesWithTheTickStopsTheQuestionForTheRun)
{
  PrepareEarlierOutput();
  questions_.QueueAnswer(win32::IDYES, true);
  auto controller = MakeController(true);
  EXPECT_TRUE(controller->Validate());
  EXPECT_EQ(questions_.Calls().size(), 1u);
  // Nothing is deleted before the new output is complete.
  EXPECT_TRUE(std::filesystem::exists(Target() / "quiz.swf"));
  // Yes with the tick switches the question off in the settings, not in the controller.
  EXPECT_FALSE(settings_.GetConfirmFolderClearing());
  // A new controller over the same settings must not ask, and no second answer is queued for it.
  // The question count below therefore stays at 1.
  EXPECT_TRUE(MakeController(true)->ConfirmNonEmptyFolder());
  EXPECT_EQ(questions_.Calls().size(), 1u);
}

TEST_F(OutputFolderCheck, YesWithoutTheTickAsksAgain)
{
  PrepareEarlierOutput();
  questions_.QueueAnswer(win32::IDYES, false);
  // One answer for each of the two calls. Without the tick the setting stays on, so the second
  // call must ask again.
  questions_.QueueAnswer(win32::IDYES, false);
  auto controller = MakeController(true);
  EXPECT_TRUE(controller->ConfirmNonEmptyFolder());
  EXPECT_TRUE(controller->ConfirmNonEmptyFolder());
  EXPECT_EQ(questions_.Calls().size(), 2u);
}

// No marker is written here, so the file counts as the user's. The folder is refused with a
// warning that offers no way to go ahead.
TEST_F(OutputFolderCheck, FolderWithTheUsersFilesIsRefusedAndKept)
{
  for (const bool questionOff : {false, true}) {
    SCOPED_TRACE(questionOff ? "question switched off" : "question on");
    Prepare();
    // Switching off the question covers earlier output only. It must not turn the refusal into
    // silent consent, so both states expect the same result.
    settings_.SetConfirmFolderClearing(!questionOff);
    scratch_.write("out/quiz/thesis.doc", "years of work");
    boxes_.Clear();
    log_.clear();
    auto controller = MakeController(true);
    EXPECT_FALSE(controller->Validate());
    // The refusal comes through the plain message box, not through the question with the tick box.
    EXPECT_TRUE(questions_.Calls().empty());
    ASSERT_EQ(boxes_.Calls().size(), 1u);
    EXPECT_EQ(boxes_.Calls()[0].text, L"Other files in " + Target().wstring());
    EXPECT_EQ(log_, (std::vector<std::string>{"page 0", "focus " + std::to_string(kGeneralFolderCombo)}));
    EXPECT_EQ(testsupport::ScratchFolder::read(Target() / "thesis.doc"), "years of work");
  }
}

TEST_F(GeneralPage, HtmlAndExeExcludeEachOther)
{
  SetDestination(0, 0);
  settings_.GetOutputSettings().SetGenerateHtmlFile(true);
  settings_.GetOutputSettings().SetGenerateExeFile(false);
  auto controller = MakeController(false);
  controller->Refresh();
  EXPECT_TRUE(view_.enabled[kGeneralXhtml]);

  // Ticking EXE clears HTML in the settings and on the page, and disables the HTML and XHTML
  // radios, which have no meaning without an HTML file.
  controller->SetGenerateExe(true);
  EXPECT_TRUE(settings_.GetOutputSettings().GetGenerateExeFile());
  EXPECT_FALSE(settings_.GetOutputSettings().GetGenerateHtmlFile());
  EXPECT_FALSE(view_.checked[kGeneralGenerateHtml]);
  EXPECT_FALSE(view_.enabled[kGeneralHtml]);
  EXPECT_FALSE(view_.enabled[kGeneralXhtml]);

  // The reverse direction clears EXE again and gives the two radios back.
  controller->SetGenerateHtml(true);
  EXPECT_TRUE(settings_.GetOutputSettings().GetGenerateHtmlFile());
  EXPECT_FALSE(settings_.GetOutputSettings().GetGenerateExeFile());
  EXPECT_FALSE(view_.checked[kGeneralGenerateExe]);
  EXPECT_TRUE(view_.enabled[kGeneralXhtml]);

  // Unticking one leaves the other as it is.
  controller->SetGenerateHtml(false);
  // Both outputs may be off at once: the exclusion works only when a box is ticked.
  EXPECT_FALSE(settings_.GetOutputSettings().GetGenerateExeFile());
  EXPECT_FALSE(view_.enabled[kGeneralXhtml]);
}

TEST_F(GeneralPage, FlashVersionsFollowTheTable)
{
  EXPECT_EQ(CPublishControllerGeneral::GetFlashVersionAt(0), 8);
  EXPECT_EQ(CPublishControllerGeneral::GetFlashVersionAt(1), 10);
  // One past the end and one below the start of a table with two entries.
  for (int index : {2, -1}) {
    // Written out with try and catch because EXPECT_THROW checks the type of the exception but not
    // its text.
    try {
      CPublishControllerGeneral::GetFlashVersionAt(index);
      // Reached only if the call did not throw.
      ADD_FAILURE() << index;
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), "flash version index out of range");
    }
  }
  auto controller = MakeController(false);
  controller->SetFlashVersionIndex(1);
  EXPECT_EQ(settings_.GetOutputSettings().GetFlashVersion(), 10);
  controller->SetFlashVersionIndex(0);
  EXPECT_EQ(settings_.GetOutputSettings().GetFlashVersion(), 8);
  EXPECT_THROW(controller->SetFlashVersionIndex(2), std::range_error);
  // Still 8 from the call before: the bad index throws before anything is stored.
  EXPECT_EQ(settings_.GetOutputSettings().GetFlashVersion(), 8);
}

TEST_F(GeneralPage, InitializeFillsThePageFromTheSettings)
{
  SetDestination(0, 0);
  settings_.GetQuizSpecificSettings().SetQuizTitle(L"Cells");
  settings_.GetQuizSpecificSettings().SetFileName(L"cells");
  settings_.GetDestinationSettings().SetOutputFolder(L"/home/t/out");
  settings_.GetUploadingSettings().SetRecentFolders({L"/a", L"/b"});
  // The account has a password and a port, but the entry expected below names just user, host and
  // path.
  settings_.GetUploadingSettings().SetFtpAccounts({CFtpAccountSettings::Create(L"h", L"pub", L"u", L"secret", 21)});
  settings_.GetOutputSettings().SetMovieWidth(800);
  settings_.GetOutputSettings().SetFrameRate(30);
  settings_.GetOutputSettings().SetBackgroundColor(0x123456);
  settings_.GetOutputSettings().SetFlashVersion(10);
  auto controller = MakeController(false);
  controller->Initialize();
  EXPECT_EQ(view_.texts[kGeneralQuizTitle], L"Cells");
  EXPECT_EQ(view_.texts[kGeneralFileName], L"cells");
  EXPECT_EQ(view_.texts[kGeneralFolderCombo], L"/home/t/out");
  EXPECT_EQ(view_.folderEntries, (std::vector<std::wstring>{L"/a", L"/b"}));
  EXPECT_EQ(view_.ftpEntries, (std::vector<std::wstring>{L"ftp://u@h/pub"})) << "no password shown";
  EXPECT_EQ(view_.versionEntries, (std::vector<std::wstring>{L"Eight", L"Ten"}));
  // Version 10 is stored as a version number, while the list is addressed by position, so index 1
  // is expected.
  EXPECT_EQ(view_.selectedVersion, 1);
  EXPECT_EQ(view_.texts[kGeneralWidth], L"800");
  EXPECT_EQ(view_.texts[kGeneralFrameRate], L"30");
  EXPECT_EQ(view_.swatch, 0x123456u);
  // No login has been stored in this test, so the "no account" text appears, in angle brackets.
  EXPECT_EQ(view_.texts[kGeneralAccount], L"<no account>");
}

TEST_F(GeneralPage, AccountTextNamesTheLoginAndItsAccount)
{
  auto controller = MakeController(false);
  controller->UpdateAccountText();
  EXPECT_EQ(view_.texts[kGeneralAccount], L"<no account>");
  settings_.GetOnlineSettings().SetLogin(L"t@school.example");
  settings_.GetOnlineSettings().SetAccountUrl(L"school.quizzes.example");
  // Changing the settings does not update the page by itself; the text is built from the login and
  // account address at the time of this call.
  controller->UpdateAccountText();
  EXPECT_EQ(view_.texts[kGeneralAccount], L"t@school.example (school.quizzes.example)");
}

// Confirming the dialog puts the chosen account first in the list as well as making it current, so
// {one, two} with "two" chosen becomes {two, one}.
TEST_F(GeneralPage, FtpAccountsDialogOkMakesTheChosenAccountCurrent)
{
  SetDestination(0, 1);
  auto first = CFtpAccountSettings::Create(L"one", L"", L"", L"", 21);
  auto second = CFtpAccountSettings::Create(L"two", L"", L"", L"", 21);
  settings_.GetUploadingSettings().SetFtpAccounts({first, second});
  settings_.GetUploadingSettings().SetCurrentFtpAccount(second);
  int startIndex = -1;
  views_.ftpScript = [&](CFtpSettingsDialog& dialog) {
    // Read before the script selects anything, so it shows where the dialog started on its own.
    startIndex = dialog.GetSelectedIndex();
    dialog.OnSelectionChanged(1);
    // Acts as the press on OK; the return value then tells the controller how the dialog ended.
    dialog.OnCommand(win32::IDOK);
    return win32::IDOK;
  };
  auto controller = MakeController(false);
  log_.clear();
  controller->EditFtpAccounts();
  EXPECT_EQ(startIndex, 1) << "starts on the current account";
  EXPECT_EQ(views_.parents, (std::vector<ui::HWND>{kPage}));
  ASSERT_EQ(settings_.GetUploadingSettings().GetFtpAccounts().size(), 2u);
  EXPECT_EQ(settings_.GetUploadingSettings().GetFtpAccounts().front(), second);
  EXPECT_EQ(settings_.GetUploadingSettings().GetCurrentFtpAccount(), second);
  EXPECT_EQ(view_.ftpEntries, (std::vector<std::wstring>{L"ftp://two/", L"ftp://one/"}));
  // One report for the whole edit, and none about the destination, which stayed FTP.
  EXPECT_EQ(log_, (std::vector<std::string>{"changed"}));
}

TEST_F(GeneralPage, CancelledDialogsChangeNothing)
{
  SetDestination(0, 1);
  auto account = CFtpAccountSettings::Create(L"one", L"", L"", L"", 21);
  settings_.GetUploadingSettings().SetFtpAccounts({account});
  settings_.GetUploadingSettings().SetCurrentFtpAccount(account);
  settings_.GetDestinationSettings().SetOutputFolder(L"/keep");
  settings_.GetOutputSettings().SetBackgroundColor(0xABCDEF);
  settings_.GetOnlineSettings().SetLogin(L"old@example");
  // Deletes the account inside the dialog and then cancels. The list in the settings must still
  // hold it, so an edit may not reach them before OK.
  views_.ftpScript = [](CFtpSettingsDialog& dialog) {
    dialog.OnCommand(kFtpDeleteButton);
    return win32::IDCANCEL;
  };
  views_.loginScript = [](libtvonline::IOnlineLoginDlgController& login) {
    login.SetLogin(L"typed@example");
    return win32::IDCANCEL;
  };
  ui::CFakeFileDialogs folders;
  ui::CScopedInstall<ui::IFileDialogs> installFolders(folders);
  // An empty answer stands for a cancelled chooser; the colour dialog below works the same way.
  folders.QueueFolder(std::nullopt);
  ui::CFakeColourDialog colours;
  ui::CScopedInstall<ui::IColourDialog> installColours(colours);
  colours.QueueAnswer(std::nullopt);

  auto controller = MakeController(false);
  controller->Refresh();
  // Blanks what Refresh wrote, so any write by the four cancelled dialogs would show up in the
  // checks below.
  view_.swatch = 0;
  view_.texts.clear();
  log_.clear();
  controller->EditFtpAccounts();
  controller->BrowseOutputFolder();
  controller->ChooseBackgroundColor();
  controller->ChangeOnlineAccount();

  EXPECT_EQ(settings_.GetUploadingSettings().GetFtpAccounts(), FtpAccounts{account});
  EXPECT_EQ(settings_.GetUploadingSettings().GetCurrentFtpAccount(), account);
  EXPECT_EQ(settings_.GetDestinationSettings().GetOutputFolder(), L"/keep");
  EXPECT_EQ(settings_.GetOutputSettings().GetBackgroundColor(), 0xABCDEFu);
  ASSERT_EQ(colours.Calls().size(), 1u);
  // Both choosers must open on the current value: the stored colour here, the stored output folder
  // below.
  EXPECT_EQ(colours.Calls()[0].initial, 0xABCDEFu);
  ASSERT_EQ(folders.FolderRequests().size(), 1u);
  EXPECT_EQ(folders.FolderRequests()[0].title, L"Pick a folder");
  EXPECT_EQ(folders.FolderRequests()[0].initial_folder, L"/keep");
  EXPECT_EQ(view_.swatch, 0u);
  EXPECT_TRUE(view_.texts.empty());
  EXPECT_TRUE(log_.empty());
  // The login typed into a cancelled dialog reached the settings in memory only through the
  // dialog's own rules; nothing was saved.
  EXPECT_EQ(publish_tests::StringValue(GetOnlineRegistryKey(), L"OnlineLogin"), L"<no key>");
}

TEST_F(GeneralPage, ChosenFolderAndColourAreStoredAndShown)
{
  ui::CFakeFileDialogs folders;
  ui::CScopedInstall<ui::IFileDialogs> installFolders(folders);
  folders.QueueFolder(std::wstring(L"/new/place"));
  ui::CFakeColourDialog colours;
  ui::CScopedInstall<ui::IColourDialog> installColours(colours);
  colours.QueueAnswer(0x00FF00);
  auto controller = MakeController(true);
  log_.clear();
  controller->BrowseOutputFolder();
  controller->ChooseBackgroundColor();
  EXPECT_EQ(settings_.GetDestinationSettings().GetOutputFolder(), L"/new/place");
  EXPECT_EQ(view_.texts[kGeneralFolderCombo], L"/new/place");
  EXPECT_EQ(settings_.GetOutputSettings().GetBackgroundColor(), 0x00FF00u);
  EXPECT_EQ(view_.swatch, 0x00FF00u);
  // Two values were chosen, but just one report is expected.
  EXPECT_EQ(log_, (std::vector<std::string>{"changed"}));
  // The custom colours live for the run: the next chooser sees what this one kept.
  colours.QueueAnswer(std::nullopt);
  controller->ChooseBackgroundColor();
  ASSERT_EQ(colours.Calls().size(), 2u);
  // The colour picked before now fills the first custom slot, while the last slot is still white.
  EXPECT_EQ(colours.Calls()[1].custom[0], 0x00FF00u);
  EXPECT_EQ(colours.Calls()[1].custom[15], 0xFFFFFFu);
}

// The counterpart of the cancelled login: with OK the account appears on the page and the login is
// written to the registry at once, without a separate save by the test.
TEST_F(GeneralPage, SuccessfulLoginIsSavedAndShown)
{
  views_.loginScript = [](libtvonline::IOnlineLoginDlgController& login) {
    login.SetLogin(L"t@school.example");
    login.SetAccountUrl(L"school.quizzes.example");
    return win32::IDOK;
  };
  auto controller = MakeController(false);
  controller->ChangeOnlineAccount();
  EXPECT_EQ(view_.texts[kGeneralAccount], L"t@school.example (school.quizzes.example)");
  EXPECT_EQ(publish_tests::StringValue(GetOnlineRegistryKey(), L"OnlineLogin"), L"t@school.example");
}

TEST_F(GeneralPage, EditsGoStraightToTheSettings)
{
  auto controller = MakeController(false);
  log_.clear();
  controller->SetQuizTitle(L"T");
  controller->SetFileName(L"n");
  controller->SetOutputFolder(L"/o");
  controller->SetMailRecipient(L"r@example");
  controller->SetFrameRate(12);
  controller->SetTags(L"a; b");
  controller->SetDescription(L"d");
  // An empty or unusable size is stored as it is. The limits are applied by Validate, so the user
  // can pass through invalid values while typing.
  controller->SetMovieWidth(0);
  controller->SelectFtpAccount(0);  // no account: nothing happens
  EXPECT_EQ(settings_.GetQuizSpecificSettings().GetQuizTitle(), L"T");
  EXPECT_EQ(settings_.GetQuizSpecificSettings().GetFileName(), L"n");
  EXPECT_EQ(settings_.GetDestinationSettings().GetOutputFolder(), L"/o");
  EXPECT_EQ(settings_.GetUploadingSettings().GetMailRecipient(), L"r@example");
  EXPECT_EQ(settings_.GetOutputSettings().GetFrameRate(), 12);
  // The frame rate is kept in two places, and the one setter must update both.
  EXPECT_EQ(settings_.GetCompressionSettings().GetCompressionSettings().GetFrameRate(), 12);
  EXPECT_EQ(settings_.GetQuizSpecificSettings().GetTags(), L"a; b");
  EXPECT_EQ(settings_.GetOutputSettings().GetMovieWidth(), 0);
  // Eight edits above change a value but five reports are expected, so not every edit notifies the
  // listener.
  EXPECT_EQ(log_, (std::vector<std::string>(5, "changed")));
  // The page may be left although the width is 0 at this point; leaving does not apply the size
  // limits.
  EXPECT_TRUE(controller->CanLeavePage());
}

}  // namespace
