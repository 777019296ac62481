/*
 * Shows a start page, a Flash movie, and turns its link clicks into a choice the dialog's owner
 * can read. The page first asks for its initialisation and receives translated texts and the
 * recent files, then names the size the window should take. A click records its result in members,
 * such as a chosen path or a request for a new quiz, and the dialog then closes and tells its
 * listener. The list of recent paths ties both halves together: it is rebuilt at initialisation
 * and indexed by later clicks.
 */
#include "shell/quick_start_dlg.h"

#include <cmath>
#include <iostream>
#include <map>

#include <kmtutils/file_dialogs.h>
#include <kmtutils/placeholders.h>
#include <kmtutils/product_registry.h>
#include <kmtutils/reg_key.h>
#include <kmtutils/text.h>
#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_xml.h>
#include <win32/constants.h>

#include "shell/product_web_pages.h"

using libflashplayer::CFlashArgument;
using libflashplayer::CFlashFunction;
using libflashplayer::CFlashRequestParser;
using libflashplayer::CFlashType;
using libflashplayer::IFlashCall;

namespace {

// The registry values read are Item0 to Item4.
constexpr int kRecentCount = 5;
const wchar_t kRecentPrefix[] = L"recent_";

std::wstring RecentQuizzesKey()
{
  return kmtutils::GetProductRegistryKey(kmtutils::kEditionProductType, L"6") + L"\\Recent Quizzes";
}

// The page's wish for its size: an object with numbers "w" and "h" that fit a window.
bool ReadSize(const std::wstring& answer, int& width, int& height)
{
  try {
    // The parsed value must stay alive while the pointers taken from it below are in use.
    const auto value = CFlashRequestParser::ParseReturnValue(answer);
    const auto* object = dynamic_cast<const libflashplayer::IObjectType*>(value.get());
    if (!object) return false;
    const auto* w = dynamic_cast<const libflashplayer::INumericType*>(object->Get(L"w").get());
    const auto* h = dynamic_cast<const libflashplayer::INumericType*>(object->Get(L"h").get());
    if (!w || !h) return false;
    // Fractions are dropped before the range check, so 640.9 counts as 640.
    const double wd = std::trunc(w->GetValue());
    const double hd = std::trunc(h->GetValue());
    constexpr double kLargest = 32767;
    // Written as a negated conjunction so that a NaN, for which each comparison is false, is
    // refused too. The check must come before the casts, since converting a double outside the
    // range of int is undefined.
    if (!(wd >= 0 && wd <= kLargest && hd >= 0 && hd <= kLargest)) return false;
    // The results are written only after both numbers have passed, so a failed read leaves the
    // caller's values as they were.
    width = static_cast<int>(wd);
    height = static_cast<int>(hd);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The list is built on the first call and lives until the program ends, so a caller may keep a
// pointer to it, as the dialog's constructor expects for its textKeys.
const std::vector<std::wstring>& QuickStartTextKeys()
{
  static const std::vector<std::wstring> keys = {
      L"QUIZ_QUICKSTART_HEADER_TITLE",
      L"QUIZ_QUICKSTART_CREATE_QUIZ_TITLE",
      L"QUIZ_QUICKSTART_CREATE_GRADED_QUIZ",
      L"QUIZ_QUICKSTART_CREATE_SURVEY_QUIZ",
      L"QUIZ_QUICKSTART_CREATE_GRADED_QUIZ_INFO",
      L"QUIZ_QUICKSTART_CREATE_SURVEY_QUIZ_INFO",
      L"QUIZ_QUICKSTART_OPEN_RECENT_QUIZ_TITLE",
      L"QUIZ_QUICKSTART_BROWSE",
      L"QUIZ_QUICKSTART_RESOURCES_TITLE",
      L"QUIZ_QUICKSTART_DONT_SHOW_SCREEN",
      L"QUIZ_QUICKSTART_IMPORT",
      L"QUIZ_QUICKSTART_JOIN_THE_COMMUNITY",
      L"QUIZ_QUICKSTART_JOIN_THE_COMMUNITY_DESCRIPTION",
      L"QUIZ_QUICKSTART_SOCIAL_FOLLOW_US",
      L"QUIZ_QUICKSTART_LANGUAGE_ID",
  };
  return keys;
}

CQuickStartDlg::CQuickStartDlg(std::shared_ptr<IQuickStartDlgController> controller,
                               const std::vector<std::wstring>* textKeys, IQuickStartDlgListener* listener,
                               const pyxtal_commons::IDlgTranslator* translator)
    : controller_(std::move(controller)), textKeys_(textKeys), listener_(listener), translator_(translator)
{
}

// The flag is shared with a Close that may still be on the stack; setting it to false tells that
// Close not to touch the dialog's members again.
CQuickStartDlg::~CQuickStartDlg()
{
  *alive_ = false;
  // The player must not call into a dialog whose handlers are gone.
  if (GetPlayer()) GetPlayer()->SetListener(nullptr);
}

// Returns true with the movie running. On failure it posts a quit code, destroys the window,
// forgets the view and returns false, so the caller must not go on using the window.
bool CQuickStartDlg::OnInitDialog(IQuickStartDlgView* view)
{
  view_ = view;
  const std::filesystem::path movie = controller_ ? controller_->GetMoviePath() : std::filesystem::path();
  std::error_code error;
  int failure = 0;
  // The error_code overload makes an unreadable path count as a missing movie instead of throwing.
  if (movie.empty() || !std::filesystem::is_regular_file(movie, error))
    failure = kMovieMissing;
  else if (!CreateFlashPlayer(movie.wstring(), view->GetControlSite()))
    failure = GetEndCode().value_or(kNoPlayer);
  if (failure == 0) return true;
  view->PostQuit(failure);
  view->DestroyWindow();
  view_ = nullptr;
  return false;
}

void CQuickStartDlg::OnDestroy()
{
  // The pending steps and the handlers test view_ to learn whether the window still exists, so it
  // must be cleared here.
  view_ = nullptr;
  if (GetPlayer()) GetPlayer()->SetListener(nullptr);
}

// The base class attaches first; the handler table is then built over the current player, to which
// it holds a plain pointer.
void CQuickStartDlg::AttachPlayerListener()
{
  CBaseDialog::AttachPlayerListener();
  application_ = std::make_unique<libflashplayer::CFlashApplicationImpl<libflashplayer::IFlashApplication>>(
      GetPlayer().get());
  application_->RegisterHandler(L"OnLinkClick", [this](const IFlashCall& call) { return OnLinkClick(call); });
  application_->RegisterHandler(L"OnInitializationRequest",
                                [this](const IFlashCall& call) { return OnInitializationRequest(call); });
}

std::vector<std::wstring> CQuickStartDlg::GetMovieRequests() const
{
  // The names come from the registered handlers, so a newly registered handler is announced
  // without a second list to maintain. Before the listener is attached the list is empty.
  return application_ ? application_->GetHandlerNames() : std::vector<std::wstring>();
}

void CQuickStartDlg::OnFlashCall(const std::wstring& request)
{
  if (!application_) return;
  try {
    const auto call = CFlashRequestParser::ParseRequest(request);
    // Parsing and the handler both run inside the try block, so an exception from either ends here
    // and does not reach the player.
    application_->Dispatch(call->GetFunctionName(), *call);
  } catch (...) {
    std::cerr << "quick start: a call of the page could not be read\n";
  }
}

// Fills recentPaths_ and the returned texts in step, so that one index fits both. Entries that are
// empty or whose file is gone are skipped and leave no gap: with Item0 and Item2 present and Item1
// missing, Item2 gets index 1, and a click on recent_1 opens it.
std::vector<std::wstring> CQuickStartDlg::LoadRecentItems()
{
  recentPaths_.clear();
  std::vector<std::wstring> items;
  kmtutils::reg_key key;
  // If the key cannot be opened or created, the page just gets an empty list.
  if (key.Create(kmtutils::HKEY_CURRENT_USER, RecentQuizzesKey(), kmtutils::KEY_READ | kmtutils::KEY_WRITE) != 0)
    return items;
  const pyxtal_commons::CAutoTranslateCommon texts(translator_);
  for (int n = 0; n < kRecentCount; ++n) {
    const std::wstring name = L"Item" + std::to_wstring(n);
    const std::wstring path = key.GetStringValue(name.c_str(), L"");
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) continue;
    // The number shown is the place in this list, which the page sends back in its link.
    std::wstring text = texts.TranslateText(L"QUIZ_QUICKSTART_RECENT_ITEM");
    // The index is taken before the path is appended, so numbering starts at 0 and equals the
    // position the path is about to get.
    kmtutils::ReplacePlaceholders(text, {{L"{INDEX}", std::to_wstring(recentPaths_.size())},
                                         {L"{FILE_NAME}", std::filesystem::path(path).stem().wstring()}});
    recentPaths_.push_back(path);
    items.push_back(text);
  }
  return items;
}

// Sends the texts and recent items with "init" and only then asks "getSize", so the page can
// measure itself with its content in place. An empty value is returned on each path; the answer to
// the page travels through the calls made here.
CFlashType CQuickStartDlg::OnInitializationRequest(const IFlashCall&)
{
  std::map<std::wstring, CFlashArgument> texts;
  const pyxtal_commons::CAutoTranslateCommon translate(translator_);
  if (textKeys_)
    for (const std::wstring& key : *textKeys_) texts[key] = CFlashArgument(translate.TranslateText(key));
  std::vector<CFlashArgument> items;
  for (const std::wstring& item : LoadRecentItems()) items.emplace_back(item);
  if (!GetPlayer()) return CFlashType();
  GetPlayer()->CallFunction(CFlashFunction(L"init").BuildRequest(CFlashArgument(texts), CFlashArgument(items),
                                                                 CFlashArgument(true), CFlashArgument(true)));
  const std::wstring answer = GetPlayer()->CallFunction(CFlashFunction(L"getSize").BuildRequest());
  int width = 0;
  int height = 0;
  // Tested after the calls to the movie, since the view is needed only from here on; without one
  // the answer is dropped.
  if (!view_) return CFlashType();
  if (ReadSize(answer, width, height))
    view_->ResizeClient(width, height);
  else
    std::cerr << "quick start: the page's size is not an object with numbers w and h; the size stays\n";
  view_->CentreInParent();
  return CFlashType();
}

// Handles one link id. Web pages are opened at once, while closing and file dialogs are handed to
// Later, because closing can destroy this dialog while the movie's call is still on the stack. The
// id belongs to the call, so the deferred steps capture only the dialog and find their data in its
// members.
CFlashType CQuickStartDlg::OnLinkClick(const IFlashCall& call)
{
  const auto* argument =
      call.GetArgumentCount() > 0 ? dynamic_cast<const libflashplayer::IStringType*>(&call.GetArgument(0)) : nullptr;
  if (!argument) {
    std::cerr << "quick start: a link call without a link id is ignored\n";
    return CFlashType();
  }
  const std::wstring& id = argument->GetValue();
  const ui::HWND owner = GetHandle() ? GetHandle() : (view_ ? view_->GetWindow() : nullptr);
  if (id == L"createGradedQuiz" || id == L"createSurveyQuiz") {
    newQuizRequested_ = true;
    // Both links share this branch; the flag alone tells a graded quiz from a survey.
    gradedQuizRequested_ = id == L"createGradedQuiz";
    Later([this] { Close(); });
  } else if (id == L"browse") {
    Later([this] { ChooseFile(false); });
  } else if (id == L"help") {
    OpenProductWebPage(kHelpPage, owner);
  } else if (id == L"support") {
    OpenProductWebPage(kSupportPage, owner);
  } else if (id == L"community") {
    OpenProductWebPage(kCommunityPage, owner);
  } else if (id == L"import") {
    Later([this] { ChooseFile(true); });
  } else if (id == L"facebook" || id == L"twitter" || id == L"linkedin") {
    // The three social pages have consecutive numbers in this order: the first link adds 0, the
    // second 1 and the third 2.
    const unsigned page = kFirstSocialPage + (id == L"facebook" ? 0 : id == L"twitter" ? 1 : 2);
    IFlashDialogPlatform* platform = GetFlashDialogPlatform();
    OpenProductWebPage(page, platform ? platform->GetActiveWindow() : owner);
  } else if (id.find(kRecentPrefix) != std::wstring::npos) {
    // What is left after removing the prefix is the index, so "recent_2" gives "2". A bare
    // "recent_" leaves an empty string and is ignored.
    const std::wstring number = kmtutils::ReplaceAllOccurrences(id, kRecentPrefix, L"");
    bool rest = false;
    const int index = kmtutils::ToInt(number, &rest);
    // Only a number of an item shown opens anything.
    if (!number.empty() && !rest && index >= 0 && index < static_cast<int>(recentPaths_.size())) {
      // The path is copied now, so the deferred close does not depend on the list staying
      // unchanged.
      chosenPath_ = recentPaths_[index];
      Later([this] { Close(); });
    }
  }
  return CFlashType();
}

void CQuickStartDlg::ChooseFile(bool import)
{
  // A page that has gone asks nothing.
  if (!view_) return;
  const ui::HWND owner = view_->GetWindow();
  kmtutils::CFileNameDialog dialog(true, L"", L"", ui::OFN_FILEMUSTEXIST | ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                                   L"Quizzes (*.quiz)|*.quiz|", owner);
  // Each dialog is titled for its link: "Open" for Browse, "Import" for Import.
  dialog.SetTitle(import ? L"Import" : L"Open");
  // Cancelling gives an empty path, and the start page then stays open with no choice recorded.
  const std::wstring path = dialog.DoModal() == win32::IDOK ? dialog.GetFileBuffer() : std::wstring();
  if (path.empty()) return;
  chosenPath_ = path;
  // Set only after a file has been chosen, so a cancelled import does not mark a later choice as
  // an import.
  if (import) importRequested_ = true;
  Close();
}

// Hides the window, tells the listener, and destroys the window if the listener has not done so.
// The caller must not use the dialog afterwards, as it may be gone.
void CQuickStartDlg::Close()
{
  if (!view_) return;
  view_->HideWindow();
  // The listener may destroy the window, and this dialog with it.
  const std::shared_ptr<bool> alive = alive_;
  if (listener_) listener_->OnQuickStartDlgClosed();
  // The order of the tests matters: the local copy of the flag outlives the dialog, and only if it
  // is still true may view_ be read.
  if (*alive && view_ && view_->Exists()) view_->DestroyWindow();
}
