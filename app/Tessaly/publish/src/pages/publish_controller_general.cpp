/*
 * Backs the general page of the publish dialog: every edit goes straight into the settings, and
 * the controls are shown, enabled and ticked according to them. Initialize fills the boxes once,
 * while Refresh and the methods it calls adapt the page to the destination and the web type.
 * Changes that matter elsewhere are passed to the listener. Validate goes through the values
 * before publishing and stops at the first bad one, with a message and the focus on the control
 * concerned.
 */
#include "publish/publish_general.h"

#include <algorithm>
#include <stdexcept>

#include <kmtutils/file_dialogs.h>
#include <kmtutils/output_folder.h>
#include <kmtutils/paths.h>
#include <kmtutils/placeholders.h>
#include <libi18n/global_translator.h>
#include <libscorm/lms_settings.h>
#include <pyxtal_commons/message_box_no_more.h>
#include <pyxtal_commons/message_boxes.h>
#include <shell/static_tables.h>
#include <ui/colour_dialog.h>
#include <win32/constants.h>

#include "publish/ftp_dialogs.h"
#include "publish/online_login_dlg_controller.h"

namespace publish {

namespace {

// These numbers are compared with the ones kept in the settings, so they must not be renumbered
// here alone.
enum Destination { kWeb = 0, kOnline = 1, kLms = 2, kWord = 3 };
enum WebType { kLocalFolder = 0, kFtp = 1, kMail = 2 };

// Web and LMS output share the choice between folder, FTP and mail; the other destinations have no
// such choice.
bool IsWebLike(int destination) { return destination == kWeb || destination == kLms; }

std::wstring Translate(const wchar_t* key) { return libi18n::TranslateString(key); }

}  // namespace

CPublishControllerGeneral::CPublishControllerGeneral(ISettingsStandalone& settings) : settings_(settings) {}

void CPublishControllerGeneral::SetListener(IPublishControllerListener* listener, int cookie)
{
  listener_ = listener;
  cookie_ = cookie;
}

int CPublishControllerGeneral::GetDestination() const { return settings_.GetDestinationSettings().GetDestinationType(); }

int CPublishControllerGeneral::GetFlashVersionAt(int index)
{
  // An index outside the table throws, so SetFlashVersionIndex leaves the stored version alone in
  // that case.
  if (index < 0 || index >= int(kFlashVersions.size())) throw std::range_error("flash version index out of range");
  return kFlashVersions[std::size_t(index)].version;
}

void CPublishControllerGeneral::NotifySettingChanged()
{
  if (listener_ != nullptr) listener_->OnSettingChanged();
}

void CPublishControllerGeneral::FillFtpAccountList()
{
  std::vector<std::wstring> texts;
  for (const FtpAccountPtr& account : settings_.GetUploadingSettings().GetFtpAccounts())
    texts.push_back(account ? account->GetUrl(false) : std::wstring());
  view_->FillFtpAccounts(texts);
}

// Fills the lists first, then the boxes and finally the parts that depend on the destination.
// Needs a view, as the calls on it are not guarded.
void CPublishControllerGeneral::Initialize()
{
  IUploadingSettings& uploading = settings_.GetUploadingSettings();
  view_->FillRecentFolders(uploading.GetRecentFolders());
  FillFtpAccountList();
  view_->FillMailRecipients(uploading.GetMailRecipients());
  std::vector<std::wstring> versions;
  for (const FlashVersionEntry& entry : kFlashVersions)
    versions.push_back(libi18n::TranslateString(std::wstring(entry.key)));
  view_->FillFlashVersions(versions);

  const IQuizSpecificSettings& quiz = settings_.GetQuizSpecificSettings();
  // Copies: each filled box reports its text back, which rewrites the settings.
  const std::wstring title = quiz.GetQuizTitle(), folder = settings_.GetDestinationSettings().GetOutputFolder(),
                     name = quiz.GetFileName(), tags = quiz.GetTags(), description = quiz.GetDescription();
  view_->SetQuizTitle(title);
  view_->SetOutputFolderText(folder);
  view_->SetFileName(name);
  view_->SetTags(tags);
  view_->SetDescription(description);

  const IOutputSettings& output = settings_.GetOutputSettings();
  // Read together before the first box is filled, so that a report from one box cannot alter a
  // value still to be shown.
  const int width = output.GetMovieWidth(), height = output.GetMovieHeight(), frameRate = output.GetFrameRate();
  const bool autoSize = output.GetAutoSize();
  view_->SetMovieWidth(width);
  view_->SetMovieHeight(height);
  view_->SetFrameRate(frameRate);
  view_->ShowBackgroundColor(output.GetBackgroundColor());
  view_->CheckAutoSize(autoSize);

  const auto stored = std::find_if(kFlashVersions.begin(), kFlashVersions.end(), [&](const FlashVersionEntry& entry) {
    return entry.version == settings_.GetOutputSettings().GetFlashVersion();
  });
  // A stored version missing from the table shows as the first entry.
  view_->SelectFlashVersion(stored == kFlashVersions.end() ? 0 : int(stored - kFlashVersions.begin()));
  Refresh();
}

// Brings the page in line with the stored destination. An unknown destination leaves the visible
// fields alone, but the web type, the output rules and the answers box are still updated.
void CPublishControllerGeneral::Refresh()
{
  UpdateAccountText();
  switch (GetDestination()) {
  case kOnline:
    UpdateDestinationRows();
    view_->ShowOnlineFields(true);
    view_->ShowWebFields(false);
    break;
  case kWeb:
  case kLms:
  case kWord:
    view_->ShowWebFields(true);
    view_->ShowOnlineFields(false);
    // Comes last here, so that the choice of single rows has the final say over ShowWebFields.
    UpdateDestinationRows();
    break;
  default:
    break;
  }
  // A Word document always goes to a folder on this computer.
  view_->SelectWebType(GetDestination() == kWord ? kLocalFolder : settings_.GetDestinationSettings().GetWebType());
  ApplyOutputRules();
  view_->CheckCorrectAnswersBox(settings_.GetOutputSettings().GetShowCorrectAnswers());
}

void CPublishControllerGeneral::UpdateAccountText()
{
  const IOnlineSettings& online = settings_.GetOnlineSettings();
  const std::wstring login = online.GetLogin();
  // Gives either the login followed by its account address in brackets, or a translated "not
  // specified" text between < and >.
  view_->SetAccountText(login.empty() ? L"<" + Translate(L"IDS_ACCOUNT_NOT_SPECIFIED") + L">"
                                      : login + L" (" + online.GetAccountUrl() + L")");
}

void CPublishControllerGeneral::UpdateDestinationRows()
{
  const int destination = GetDestination();
  const int webType = settings_.GetDestinationSettings().GetWebType();
  // Stays null for a web or LMS destination with an unknown web type, and the old label is then
  // kept.
  const wchar_t* label = nullptr;
  if (destination == kOnline)
    label = L"IDS_DESTINATION_TVONLINE";
  else if (webType == kLocalFolder || destination == kWord)
    label = L"IDS_DESTINATION_LOCAL_FOLDER";
  else if (webType == kFtp)
    label = L"IDS_DESTINATION_FTP";
  else if (webType == kMail)
    label = L"IDS_DESTINATION_EMAIL";
  if (label != nullptr) view_->SetDestinationLabel(Translate(label));

  // At most one of the three rows is visible: web type 1, for example, shows the FTP row and hides
  // the other two. Online needs none of them.
  if (IsWebLike(destination)) {
    view_->ShowFolderRow(webType == kLocalFolder);
    view_->ShowFtpRow(webType == kFtp);
    view_->ShowMailRow(webType == kMail);
  } else if (destination == kOnline || destination == kWord) {
    view_->ShowFolderRow(false);
    view_->ShowFtpRow(false);
    view_->ShowMailRow(false);
  }
  // Word uses the folder row whatever web type is stored, and the local folder button is selected
  // to match.
  if (destination == kWord) {
    view_->ShowFolderRow(true);
    view_->ShowFtpRow(false);
    view_->ShowMailRow(false);
    view_->SelectWebType(kLocalFolder);
  }
  view_->ShowCorrectAnswersBox(destination == kWord);
  // The Free variant has its own version of this step, with other web type buttons and output
  // options.
  UpdateDestinationControls();
  // An online quiz goes out under its title, so the file name cannot be edited there.
  view_->EnableFileName(destination != kOnline);
}

void CPublishControllerGeneral::UpdateDestinationControls()
{
  const bool notWord = GetDestination() != kWord;
  view_->ShowWebTypeButtons(notWord, false);
  view_->ShowOutputOptions(notWord, true);
}

void CPublishControllerGeneralFree::UpdateDestinationControls()
{
  view_->ShowWebTypeButtons(false, true);
  view_->ShowOutputOptions(false, GetDestination() == 3);
}

// Enables and ticks the output options by destination, web type and LMS version. It only touches
// the view: a box that is forced or disabled here does not change the stored choice, which shows
// again once the destination allows it.
void CPublishControllerGeneral::ApplyOutputRules()
{
  const int destination = GetDestination();
  const IOutputSettings& output = settings_.GetOutputSettings();
  // Leaves web and Word output; for the other two destinations the boxes still show the stored
  // values but cannot be changed.
  const bool htmlAllowed = destination != kOnline && destination != kLms;
  view_->EnableGenerateHtml(htmlAllowed);
  view_->CheckGenerateHtml(output.GetGenerateHtmlFile());
  view_->EnableHtmlKind(htmlAllowed && output.GetGenerateHtmlFile());
  view_->SelectXhtml(output.GetGenerateXHtmlFile());

  view_->EnableGenerateExe(htmlAllowed);
  view_->CheckGenerateExe(output.GetGenerateExeFile());

  const auto lms = settings_.GetQuizSpecificSettings().GetLmsSettings();
  // Mail output and Blackboard packages have to be zipped, so the box is ticked and locked. For
  // LMS output by FTP with another LMS version the user's own choice counts. A mail web type has
  // no effect when the destination is online or Word.
  const bool zipForced = (IsWebLike(destination) && settings_.GetDestinationSettings().GetWebType() == kMail) ||
                         (destination == kLms && lms && lms->GetLmsVersion() == libscorm::kLmsBlackboard);
  view_->EnableZipFiles(destination != kOnline && !zipForced);
  view_->CheckZipFiles(zipForced || output.GetZipFiles());

  view_->EnableAutoSize(destination != kOnline);
  view_->CheckAutoSize(destination != kOnline && output.GetAutoSize());
}

void CPublishControllerGeneral::OnPageShown()
{
  // The rules also depend on the LMS version, which may have changed while another page was in
  // front.
  ApplyOutputRules();
  view_->CheckCorrectAnswersBox(settings_.GetOutputSettings().GetShowCorrectAnswers());
}

void CPublishControllerGeneral::SetWebType(int kind)
{
  // Stored first, because the rows and rules below read the web type back from the settings.
  settings_.GetDestinationSettings().SetWebType(kind);
  view_->SelectWebType(kind);
  UpdateDestinationRows();
  ApplyOutputRules();
  view_->CheckCorrectAnswersBox(settings_.GetOutputSettings().GetShowCorrectAnswers());
  NotifySettingChanged();
  // Lets the listener renew the caption, which names the web type.
  if (listener_ != nullptr) listener_->OnDestinationChanged();
}

void CPublishControllerGeneral::SetQuizTitle(const std::wstring& title)
{
  settings_.GetQuizSpecificSettings().SetQuizTitle(title);
  NotifySettingChanged();
}

void CPublishControllerGeneral::SetOutputFolder(const std::wstring& folder)
{
  settings_.GetDestinationSettings().SetOutputFolder(folder);
  NotifySettingChanged();
}

void CPublishControllerGeneral::SetFileName(const std::wstring& name)
{
  settings_.GetQuizSpecificSettings().SetFileName(name);
  NotifySettingChanged();
}

void CPublishControllerGeneral::SetMailRecipient(const std::wstring& recipient)
{
  settings_.GetUploadingSettings().SetMailRecipient(recipient);
  NotifySettingChanged();
}

void CPublishControllerGeneral::SelectFtpAccount(int index)
{
  IUploadingSettings& uploading = settings_.GetUploadingSettings();
  const FtpAccounts& accounts = uploading.GetFtpAccounts();
  // Covers the -1 of a list without a selection; the current account then stays.
  if (index < 0 || index >= int(accounts.size())) return;
  uploading.SetCurrentFtpAccount(accounts[std::size_t(index)]);
  NotifySettingChanged();
}

void CPublishControllerGeneral::EditFtpAccounts()
{
  IUploadingSettings& uploading = settings_.GetUploadingSettings();
  // The dialog works on a copy of the list, so a cancel leaves the list in the settings as it was.
  FtpAccounts copy = uploading.GetFtpAccounts();
  const auto current = std::find(copy.begin(), copy.end(), uploading.GetCurrentFtpAccount());
  // Opens the dialog on the current account: the third in the list gives 2. No current account, or
  // one no longer in the list, gives 0.
  const int start = uploading.GetCurrentFtpAccount() && current != copy.end() ? int(current - copy.begin()) : 0;
  CFtpSettingsDialog dialog(copy, start);
  if (dialog.DoModal(view_->GetPageWindow()) != win32::IDOK) return;
  uploading.SetFtpAccounts(copy);
  // The old current account may have been removed, so the first one takes over, or none if the
  // list is now empty.
  uploading.SetCurrentFtpAccount(copy.empty() ? FtpAccountPtr() : copy.front());
  FillFtpAccountList();
  UpdateDestinationRows();
  NotifySettingChanged();
}

void CPublishControllerGeneral::ChangeOnlineAccount()
{
  IOnlineSettings& online = settings_.GetOnlineSettings();
  COnlineLoginDlgController controller(online);
  // Without OK nothing is saved and the account text stays as it is.
  if (RunOnlineLoginDialog(view_->GetPageWindow(), controller) != win32::IDOK) return;
  online.Save();
  UpdateAccountText();
}

void CPublishControllerGeneral::BrowseOutputFolder()
{
  const std::wstring folder = kmtutils::BrowseForFolder(
      Translate(L"IDS_SELECT_DESTINATION_FOLDER"), view_->GetPageWindow(), settings_.GetDestinationSettings().GetOutputFolder());
  // An empty result means that no folder was chosen, and the old one is kept.
  if (folder.empty()) return;
  SetOutputFolder(folder);
  view_->SetOutputFolderText(folder);
}

void CPublishControllerGeneral::ChooseBackgroundColor()
{
  IOutputSettings& output = settings_.GetOutputSettings();
  const auto colour = ui::ChooseColour(view_->GetPageWindow(), output.GetBackgroundColor());
  // No colour comes back when the choice is cancelled.
  if (!colour) return;
  output.SetBackgroundColor(*colour);
  view_->ShowBackgroundColor(*colour);
}

void CPublishControllerGeneral::SetTags(const std::wstring& tags) { settings_.GetQuizSpecificSettings().SetTags(tags); }

void CPublishControllerGeneral::SetDescription(const std::wstring& description)
{
  settings_.GetQuizSpecificSettings().SetDescription(description);
}

bool CPublishControllerGeneral::AreTagsEmpty() { return settings_.GetQuizSpecificSettings().GetTags().empty(); }

// HTML and EXE output exclude each other, though both may be off. Switching HTML on stores it,
// unticks the EXE box and calls SetGenerateExe(false); that call skips its own branch, so the two
// methods do not call each other without end.
void CPublishControllerGeneral::SetGenerateHtml(bool generate)
{
  settings_.GetOutputSettings().SetGenerateHtmlFile(generate);
  view_->EnableHtmlKind(generate);
  if (generate) {
    view_->CheckGenerateExe(false);
    SetGenerateExe(false);
  }
}

void CPublishControllerGeneral::SetGenerateExe(bool generate)
{
  settings_.GetOutputSettings().SetGenerateExeFile(generate);
  if (generate) {
    view_->CheckGenerateHtml(false);
    // Also disables the choice of HTML kind, which has no use without an HTML file.
    SetGenerateHtml(false);
  }
}

void CPublishControllerGeneral::SetXhtml(bool xhtml)
{
  settings_.GetOutputSettings().SetGenerateXHtmlFile(xhtml);
  view_->SelectXhtml(xhtml);
}

void CPublishControllerGeneral::SetZipFiles(bool zip) { settings_.GetOutputSettings().SetZipFiles(zip); }
void CPublishControllerGeneral::SetMovieWidth(int width) { settings_.GetOutputSettings().SetMovieWidth(width); }
void CPublishControllerGeneral::SetMovieHeight(int height) { settings_.GetOutputSettings().SetMovieHeight(height); }
void CPublishControllerGeneral::SetAutoSize(bool autoSize) { settings_.GetOutputSettings().SetAutoSize(autoSize); }

void CPublishControllerGeneral::SetFrameRate(int frameRate)
{
  settings_.GetOutputSettings().SetFrameRate(frameRate);
  // The compression settings take an unsigned rate, so -5 goes to them as 0, while the output
  // settings are given the -5 itself and Validate checks what they hold.
  settings_.GetCompressionSettings().SetFrameRate(static_cast<unsigned>(frameRate < 0 ? 0 : frameRate));
  NotifySettingChanged();
}

void CPublishControllerGeneral::SetFlashVersionIndex(int index)
{
  settings_.GetOutputSettings().SetFlashVersion(GetFlashVersionAt(index));
}

void CPublishControllerGeneral::SetShowCorrectAnswers(bool show) { settings_.GetOutputSettings().SetShowCorrectAnswers(show); }

// Brings this page to the front, so that the message and the focus that follows concern a control
// the user can see. The cookie is the page number given to SetListener.
void CPublishControllerGeneral::ShowPageForMessage()
{
  if (listener_ != nullptr) listener_->ShowPage(cookie_);
}

// Checks size and frame rate for every destination, then the folder or the FTP accounts for web
// and LMS output. Each failure shows the page before its message and sets the focus after it,
// since closing the message box can move the focus.
bool CPublishControllerGeneral::Validate()
{
  const IOutputSettings& output = settings_.GetOutputSettings();
  const ui::HWND owner = view_->GetPageWindow();
  // Both limits are allowed values themselves.
  const auto inside = [](int value, int min, int max) { return value >= min && value <= max; };
  if (!inside(output.GetMovieWidth(), kMinMovieSize, kMaxMovieSize)) {
    ShowPageForMessage();
    pyxtal_commons::ShowWidthIsInvalid(owner, kMinMovieSize, kMaxMovieSize);
    view_->FocusMovieWidth();
    return false;
  }
  if (!inside(output.GetMovieHeight(), kMinMovieSize, kMaxMovieSize)) {
    ShowPageForMessage();
    pyxtal_commons::ShowHeightIsInvalid(owner, kMinMovieSize, kMaxMovieSize);
    view_->FocusMovieHeight();
    return false;
  }
  if (!inside(output.GetFrameRate(), kMinFrameRate, kMaxFrameRate)) {
    ShowPageForMessage();
    pyxtal_commons::ShowFrameRateIsInvalid(owner, kMinFrameRate, kMaxFrameRate);
    view_->FocusFrameRate();
    return false;
  }
  const int destination = GetDestination();
  const int webType = settings_.GetDestinationSettings().GetWebType();
  if (IsWebLike(destination) && webType == kLocalFolder) {
    // A name that is no plain file name (".." read from a quiz) would put the output
    // outside the folder: it is asked for again like a missing one.
    if (settings_.GetQuizSpecificSettings().GetFileName().empty() ||
        (!settings_.GetDestinationSettings().GetOutputFolder().empty() && settings_.GetOutputFilePath().empty())) {
      ShowPageForMessage();
      pyxtal_commons::ShowSpecifyFileName(owner);
      view_->FocusFileName();
      return false;
    }
    // Comes after the file name check, which therefore treats an empty output path as a bad name
    // only when a folder is given.
    if (settings_.GetDestinationSettings().GetOutputFolder().empty()) {
      ShowPageForMessage();
      pyxtal_commons::ShowSpecifyFolder(owner);
      view_->FocusOutputFolder();
      return false;
    }
    // No message here: ConfirmNonEmptyFolder has already warned or asked, and only the focus is
    // left to set.
    if (!ConfirmNonEmptyFolder()) {
      view_->FocusOutputFolder();
      return false;
    }
  }
  // One account in the list is enough; whether one is selected is not checked here.
  if (IsWebLike(destination) && webType == kFtp && settings_.GetUploadingSettings().GetFtpAccounts().empty()) {
    ShowPageForMessage();
    pyxtal_commons::ShowSpecifyFtp(owner);
    view_->FocusFtpAccounts();
    return false;
  }
  return true;
}

// Decides whether output may go to the folder. A missing or empty folder passes, as does one that
// holds only sub-folders, and one with foreign files is refused. What remains is an earlier
// output, which is replaced after a question, or without one if the user has switched the question
// off.
bool CPublishControllerGeneral::ConfirmNonEmptyFolder()
{
  const std::wstring folder = settings_.GetOutputFilePath();
  // Validate has already turned down an empty path with a message, so none is shown here.
  if (folder.empty()) return false;
  const kmtutils::OutputFolderState state = kmtutils::GetOutputFolderState(folder);
  if (state == kmtutils::OutputFolderState::Missing || state == kmtutils::OutputFolderState::Empty) return true;
  // Sub-folders only: nothing of the user's would be replaced.
  if (state == kmtutils::OutputFolderState::Foreign && kmtutils::DirectoryExists(folder) && kmtutils::HasNoFiles(folder))
    return true;
  kmtutils::PlaceholderMap fields{{L"{FOLDER}", folder}};
  if (state == kmtutils::OutputFolderState::Foreign) {
    // Files that are not an earlier output of ours are never replaced.
    std::wstring text = Translate(L"IDS_DESTINATION_FOLDER_HOLDS_OTHER_FILES");
    ShowPageForMessage();
    pyxtal_commons::ShowWarning(view_->GetPageWindow(), kmtutils::ReplacePlaceholders(text, fields));
    return false;
  }
  // Placed after the check for foreign files, so that switching off the question does not switch
  // off that refusal.
  if (!settings_.GetConfirmFolderClearing()) return true;
  std::wstring text = Translate(L"IDS_DESTINATION_FOLDER_IS_NOT_EMPTY");
  bool dontAskAgain = false;
  const int answer = pyxtal_commons::CMessageBoxNoMore().Show(view_->GetPageWindow(), kmtutils::ReplacePlaceholders(text, fields),
                                                              Translate(L"IDS_WARNING"), dontAskAgain,
                                                              win32::MB_YESNO | win32::MB_ICONQUESTION);
  // A refusal returns before the tick is stored; otherwise "No" with "don't ask again" would let
  // later runs replace the folder unasked.
  if (answer != win32::IDYES) return false;
  // The setting has the opposite sense of the tick: a ticked box stores false, and the next run
  // passes without the question.
  settings_.SetConfirmFolderClearing(!dontAskAgain);
  return true;
}

}  // namespace publish
