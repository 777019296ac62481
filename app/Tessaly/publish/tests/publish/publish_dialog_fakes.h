/*
 * Gives the publish dialog's tests a window made of memory. FakeDlgView hands itself out as tab
 * strip and page host too, so calls through its three interfaces change one shared set of fields.
 * When the dialog asks for a page, the fake attaches a quiet view to the matching page controller
 * and initialises that controller, so the controller pointer must be set before the first page is
 * created. The quiet views drop nearly everything they are told and keep only what exposes a wrong
 * list index or a focus request. Changing a selection here calls no handler, so a test selects
 * first and then calls the dialog itself.
 */
#pragma once
// Stand-ins for the publish dialog's windows: page views that do nothing, and a dialog view
// whose tab row, page host, destination column and buttons are plain state a test reads.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <publish/publish_compression.h>
#include <publish/publish_dlg.h>
#include <publish/publish_general.h>
#include <publish/publish_lms.h>

namespace publish_tests {

using namespace publish;

class QuietGeneralView : public IPublishGeneral {
public:
  void SetOutputFolderText(const std::wstring&) override {}
  void SelectWebType(int) override {}
  void FillFtpAccounts(const std::vector<std::wstring>&) override {}
  void FillRecentFolders(const std::vector<std::wstring>&) override {}
  void FillMailRecipients(const std::vector<std::wstring>&) override {}
  void SetDestinationLabel(const std::wstring&) override {}
  void ShowFolderRow(bool) override {}
  void ShowFtpRow(bool) override {}
  void ShowMailRow(bool) override {}
  void ShowWebFields(bool) override {}
  void ShowOnlineFields(bool) override {}
  void SetFileName(const std::wstring&) override {}
  void SetQuizTitle(const std::wstring&) override {}
  void EnableFileName(bool) override {}
  void SetAccountText(const std::wstring&) override {}
  void SetTags(const std::wstring&) override {}
  void SetDescription(const std::wstring&) override {}
  void CheckGenerateHtml(bool) override {}
  void SelectXhtml(bool) override {}
  void CheckGenerateExe(bool) override {}
  void CheckZipFiles(bool) override {}
  void EnableGenerateHtml(bool) override {}
  void EnableHtmlKind(bool) override {}
  void EnableGenerateExe(bool) override {}
  void EnableZipFiles(bool) override {}
  void EnableAutoSize(bool) override {}
  void ShowBackgroundColor(std::uint32_t) override {}
  void SetMovieWidth(int) override {}
  void SetMovieHeight(int) override {}
  void CheckAutoSize(bool) override {}
  void SetFrameRate(int) override {}
  void FocusMovieWidth() override {}
  void FocusMovieHeight() override {}
  void FocusFrameRate() override {}
  void FocusFileName() override {}
  void FocusOutputFolder() override {}
  void FocusFtpAccounts() override {}
  // Keeps only the number of entries, which SelectFlashVersion takes as its upper bound. The count
  // starts at 0, so a selection made before the list is filled throws.
  void FillFlashVersions(const std::vector<std::wstring>& texts) override { versions = texts.size(); }
  // Throws instead of ignoring a bad index, so a controller that selects before filling or
  // computes a wrong position fails the test. With three versions filled, 0 to 2 pass, while -1
  // and 3 throw.
  void SelectFlashVersion(int index) override { if (index < 0 || static_cast<std::size_t>(index) >= versions) throw std::range_error("flash version index"); }
  ui::HWND GetPageWindow() override { return window; }
  void ShowCorrectAnswersBox(bool) override {}
  void EnableCorrectAnswersBox(bool) override {}
  void CheckCorrectAnswersBox(bool) override {}
  void ShowWebTypeButtons(bool, bool) override {}
  void ShowOutputOptions(bool, bool) override {}

  // Null until FakeDlgView::CreatePage stores the page's handle.
  ui::HWND window = nullptr;
  std::size_t versions = 0;
};

class QuietLmsView : public IPublishLms {
public:
  void SetCourseTitle(const std::wstring&) override {}
  void SetLessonTitle(const std::wstring&) override {}
  void SetDescription(const std::wstring&) override {}
  void SetKeywords(const std::wstring&) override {}
  void SetCourseIdentifier(const std::wstring&) override {}
  void SetCourseCreator(const std::wstring&) override {}
  void FillCourseTypes(const std::vector<std::wstring>&) override {}
  void FillEditions(const std::vector<std::wstring>&) override {}
  void SelectCourseType(int) override {}
  void ShowCourseTypeList(bool) override {}
  void SelectEdition(int) override {}
  void ShowEditionList(bool) override {}
  void SetCourseTypeText(const std::wstring&) override {}
  void ShowCourseTypeText(bool) override {}
  void ShowScorm12Fields(bool) override {}
  void ShowScorm2004Fields(bool) override {}
  void ShowAiccFields(bool) override {}
  void ShowBlackboardLayout(bool) override {}
  // Counted rather than dropped, so a test can tell which of the two titles was given the focus.
  void FocusCourseTitle() override { ++focusedCourse; }
  void FocusLessonTitle() override { ++focusedLesson; }
  ui::HWND GetPageWindow() override { return window; }
  void SelectSuccessStatus(int) override {}
  void SelectFailureStatus(int) override {}

  ui::HWND window = nullptr;
  int focusedCourse = 0, focusedLesson = 0;
};

// Keeps no page window, unlike the other two quiet views, so CreatePage only attaches it.
class QuietCompressionView : public IPublishCompression {
public:
  void SetAudioControlsDisabled(bool) override {}
  void SetImageCompressionType(int) override {}
  void FillPresets(const std::vector<std::wstring>&) override {}
  void SelectPreset(int) override {}
  void SetImageQualityText(const std::wstring&) override {}
  void SetAudioText(const std::wstring&) override {}
  void SetVideoText(const std::wstring&) override {}
  void SetImageQualityRange(int, int) override {}
  void SetAudioRange(int, int) override {}
  void SetVideoRange(int, int) override {}
  void SetImageQualityPosition(int) override {}
  void SetAudioPosition(int) override {}
  void SetVideoPosition(int) override {}
};

// The dialog's window: tabs with their titles and pages, which page shows, the destination
// column, what is enabled, the header text and how the dialog ended.
class FakeDlgView : public IPublishDlgView, public ITabStrip, public IPageHost {
public:
  // One tab. The page handle is only a value to compare and is not owned here.
  struct Tab {
    std::wstring title;
    ui::HWND page;
  };
  // The page windows attach their controllers as the real pages do.
  IPublishController* controller = nullptr;
  // Members of the window, so the pointers handed to the page controllers stay valid only as long
  // as this object lives.
  QuietGeneralView general;
  QuietCompressionView compression;
  QuietLmsView lms;

  ui::HWND GetWindow() override { return window; }
  PublishColor GetButtonFaceColor() override { return buttonFace; }
  ITabStrip& GetTabStrip() override { return *this; }
  IPageHost& GetPageHost() override { return *this; }
  // Attaches the view before Initialize, so whatever the page controller writes while initialising
  // has a view to go to; the window handle is stored earlier still for the same reason. The
  // controller must not be null here. An unknown page number still gets a handle, but nothing is
  // attached to it.
  ui::HWND CreatePage(int page) override
  {
    const ui::HWND handle = PageWindow(page);
    if (page == kGeneralPage) {
      general.window = handle;
      controller->GetGeneralController()->SetView(&general);
      controller->GetGeneralController()->Initialize();
    } else if (page == kCompressionPage) {
      controller->GetCompressionController()->SetView(&compression);
      controller->GetCompressionController()->Initialize();
    } else if (page == kLmsPage) {
      lms.window = handle;
      controller->GetLmsController()->SetView(&lms);
      controller->GetLmsController()->Initialize();
    }
    return handle;
  }
  // Gives each page number its own non-null handle, such as 0x7002 for page 2. It points at
  // nothing and serves only for comparison. Static, so a test can work out a handle without a
  // view.
  static ui::HWND PageWindow(int page) { return reinterpret_cast<ui::HWND>(static_cast<std::uintptr_t>(0x7000 + page)); }
  void InvalidatePage(ui::HWND) override {}
  void SetHeaderText(const std::wstring& text) override { header = text; }
  void AddDestinationButton(const std::wstring& title, int icon, int id) override
  {
    destinations.push_back({title, icon, id});
  }
  void SelectDestinationButton(int index) override { selectedDestination = index; }
  // Keeps the last state for each control. A control that was never touched has no entry, so use
  // count() to tell "left alone" from "disabled": operator[] would insert false.
  void EnableControl(int id, bool enable) override { enabled[id] = enable; }
  void EndDialog(int result) override
  {
    // Appended rather than overwritten, so a second close shows up as a second entry. It is
    // recorded before the hook runs, and the hook can therefore already read it.
    ended.push_back(result);
    if (onEnd) onEnd(result);
  }

  // ITabStrip.
  bool InsertTab(int index, const std::wstring& title, ui::HWND page) override
  {
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetTabCount()) return false;
    tabs.insert(tabs.begin() + index, Tab{title, page});
    // Keeps the same tab selected when one is put at or before it. With tab 1 selected, inserting
    // at 0 or 1 makes it 2, and inserting at 2 leaves it at 1. No selection (-1) stays that way.
    if (selected >= index) ++selected;
    return true;
  }
  // The index must name an existing tab, as it is not checked. Deleting the selected tab leaves
  // nothing selected until the next SelectTab; deleting an earlier one moves the selection down,
  // so 2 becomes 1 when tab 0 goes.
  void DeleteTab(int index) override
  {
    tabs.erase(tabs.begin() + index);
    if (selected == index) selected = -1;
    else if (selected > index) --selected;
  }
  bool SelectTab(int index) override
  {
    // A bad index leaves the old selection in place.
    if (index < 0 || index >= GetTabCount()) return false;
    selected = index;
    return true;
  }
  int GetSelectedTab() const override { return selected; }
  int GetTabCount() const override { return static_cast<int>(tabs.size()); }

  // IPageHost.
  void ShowPage(ui::HWND page, bool show) override
  {
    // A set, so showing a page twice counts once and hiding a page that is not shown does nothing.
    if (show) visible.insert(page);
    else visible.erase(page);
  }
  bool IsFocusInContainer() override { return focusInside; }
  void FocusFirstChild(ui::HWND page) override { focused = page; }
  void FocusContainer() override { focused = nullptr; containerFocused = true; }

  std::vector<std::wstring> TabTitles() const
  {
    std::vector<std::wstring> titles;
    for (const Tab& tab : tabs) titles.push_back(tab.title);
    return titles;
  }
  // The marker text makes a missing selection readable in a failed comparison, where an empty
  // string could pass for an untitled tab.
  std::wstring SelectedTitle() const { return selected >= 0 ? tabs.at(static_cast<std::size_t>(selected)).title : L"<none>"; }

  // A button of the destination column. Its position in the list is the index the dialog works
  // with, while id holds the destination it stands for.
  struct Destination {
    std::wstring title;
    int icon;
    int id;
  };
  // A fixed non-null value, so tests can recognise it as the parent or owner passed on to other
  // windows.
  ui::HWND window = reinterpret_cast<ui::HWND>(0x319);
  PublishColor buttonFace = 0xC0C0C0;
  std::vector<Tab> tabs;
  int selected = -1;
  std::set<ui::HWND> visible;
  bool focusInside = false;
  ui::HWND focused = nullptr;
  bool containerFocused = false;
  std::vector<Destination> destinations;
  int selectedDestination = -1;
  std::map<int, bool> enabled;
  std::wstring header;
  std::vector<int> ended;
  // Runs inside EndDialog, which lets a test look at the state at the moment of closing. May stay
  // empty.
  std::function<void(int)> onEnd;
};

}  // namespace publish_tests
