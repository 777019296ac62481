/*
 * Lets a test drive the application without a toolkit. The frame and the loop write into one
 * Journal owned by the test, while the dialogs, the bus and the recent-file list keep their own
 * records. The test plays the user through Close and ChooseRecentFile, which call the listener the
 * application has set, and by calling the stored quickStartClosed. The Journal must outlive the
 * frame, whose destructor still writes to it.
 */
#pragma once
// The application's surroundings for its tests: a frame over a fake child view, the shell's
// dialogs, the loop, the bus and the recent-file list, each recording what it was asked.

#include <algorithm>

#include <editor/edit_wnd_info.h>
#include <string>
#include <vector>

#include <mainframe/toolbar_event_listener.h>
#include <shell/quick_start_dlg.h>

#include "shell_app/application_frame.h"
#include "shell_app/automation_bus.h"
#include "shell_app/lumbrel_app.h"
#include "shell_app/recent_file_list.h"
#include "shell_app/shell_dialogs.h"

namespace shell_app_test {

// A shared, ordered record of what the fakes were asked, so tests see the order across them.
using Journal = std::vector<std::wstring>;

class CFakeFrame : public shell_app::IApplicationFrame {
public:
  // With loads false, LoadFrame fails. A nonzero editorStartResult lets LoadFrame succeed but
  // leaves that code in the shared information, so 100 makes the application abandon the start
  // after loading.
  CFakeFrame(Journal& journal, bool loads, int editorStartResult = 0)
      : journal_(journal), loads_(loads), editorStartResult_(editorStartResult)
  {
  }
  // Marks the real deletion, which comes later than Destroy on a user's close: the application
  // keeps the closed frame until the next close or its own end.
  ~CFakeFrame() override { journal_.push_back(L"frame gone"); }

  void SetListener(shell_app::IApplicationFrameListener* listener) override { listener_ = listener; }
  void SetStandaloneMode(bool standalone) override
  {
    journal_.push_back(L"frame.SetStandaloneMode(" + std::to_wstring(standalone) + L")");
  }
  void SetEditorDialogContext(const shell_app::CEditorContext& context) override { context_ = context; }
  // The view is a member, so the pointer is valid before LoadFrame, when the application builds
  // its document template from it.
  mainframe::IChildView* GetChildView() override { return &view_; }
  bool LoadFrame() override
  {
    journal_.push_back(L"frame.LoadFrame");
    // The entry above is written first, so a failed load shows in the journal too.
    if (!loads_ || !view_.CreateWindow(nullptr)) return false;
    view_.CreateEditor({});
    // The editor window reports its start through the information it was given.
    if (editorStartResult_ != 0 && context_.info != nullptr) context_.info->SetResult(editorStartResult_);
    return true;
  }
  mainframe::IToolbarEventListener* GetToolbarEventListener() override { return &toolbar_; }
  ui::HWND GetHandle() const override { return nullptr; }
  void SetMinimumSize(const mainframe::EditorSize& size) override
  {
    journal_.push_back(L"frame.SetMinimumSize(" + std::to_wstring(size.cx) + L"," + std::to_wstring(size.cy) + L")");
  }
  void Show() override { journal_.push_back(L"frame.Show"); }
  void BringToFront() override { journal_.push_back(L"frame.BringToFront"); }
  // Kept without a journal entry; ChooseRecentFile picks from the list last shown, and at() throws
  // for an index past its end.
  void ShowRecentFiles(const std::vector<std::wstring>& paths) override { menu_ = paths; }
  void Redraw() override { journal_.push_back(L"frame.Redraw"); }
  void OnQuickStartClosed(const QuickStartChoice& choice) override
  {
    // The flags print as 0 or 1: a new graded quiz without a file gives
    // "frame.OnQuickStartClosed(,1,1,0)".
    journal_.push_back(L"frame.OnQuickStartClosed(" + choice.fileName + L"," + std::to_wstring(choice.newQuiz) + L"," +
                       std::to_wstring(choice.graded) + L"," + std::to_wstring(choice.import) + L")");
  }
  void Destroy() override
  {
    // Only the view's window goes here. The frame object must survive, since Close is still on its
    // stack when the application calls this.
    journal_.push_back(L"frame.Destroy");
    view_.DestroyWindow();
  }

  // The user's close box: the frame's close handling calls the application.
  void Close() { listener_->OnClosingMainFrame(); }
  // The menu entry at the index.
  void ChooseRecentFile(std::size_t index) { listener_->OnOpenRecentFile(menu_.at(index)); }

  mainframe::CFakeChildView& View() { return view_; }
  const shell_app::CEditorContext& Context() const { return context_; }
  const std::vector<std::wstring>& Menu() const { return menu_; }

private:
  Journal& journal_;
  bool loads_;
  int editorStartResult_;
  shell_app::IApplicationFrameListener* listener_ = nullptr;
  shell_app::CEditorContext context_;
  mainframe::CFakeChildView view_;
  mainframe::CFakeToolbarEventListener toolbar_;
  std::vector<std::wstring> menu_;
};

class CFakeDialogs : public shell_app::IShellDialogs {
public:
  int RunPreview(ui::HWND, const std::wstring& moviePath, const std::wstring& previewDataPath, const std::wstring& title,
                 const std::wstring& workFolder) override
  {
    calls.push_back(L"Preview(" + moviePath + L"," + previewDataPath + L"," + title + L"," + workFolder + L")");
    return 1;
  }
  int RunVideoPreview(ui::HWND, const std::wstring& videoPath, const std::wstring& workFolder) override
  {
    calls.push_back(L"VideoPreview(" + videoPath + L"," + workFolder + L")");
    return 2;
  }
  int RunAbout(ui::HWND) override
  {
    calls.push_back(L"About");
    return 1;
  }
  int RunOptions(ui::HWND, int& checkState) override
  {
    // Records the state passed in before optionsChoice replaces it, so a test can check what the
    // application offered.
    calls.push_back(L"Options(" + std::to_wstring(checkState) + L")");
    checkState = optionsChoice;
    return optionsAnswer;
  }
  void ShowQuickStart(ui::HWND, const std::vector<std::wstring>& textKeys, const DialogRect& place,
                      QuickStartClosed closed) override
  {
    calls.push_back(L"QuickStart(" + std::to_wstring(textKeys.size()) + L" keys at " + std::to_wstring(place.left) +
                    L"," + std::to_wstring(place.top) + L")");
    // Kept uncalled until the test calls it with a dialog of its own. The callback made by
    // CEditorServices captures that object, so it must not be called once the services are gone.
    quickStartClosed = std::move(closed);
  }
  void PrepareQuickStart(ui::HWND, const std::vector<std::wstring>& textKeys) override
  {
    calls.push_back(L"PrepareQuickStart(" + std::to_wstring(textKeys.size()) + L" keys)");
  }
  void CloseQuickStart() override { calls.push_back(L"CloseQuickStart"); }
  void CentreQuickStart(const DialogRect& place) override
  {
    calls.push_back(L"CentreQuickStart(" + std::to_wstring(place.left) + L"," + std::to_wstring(place.top) + L")");
  }

  void BeginBusyCursor() override { ++busyDepth; }
  void EndBusyCursor() override { --busyDepth; }

  std::vector<std::wstring> calls;
  QuickStartClosed quickStartClosed;
  // Zero once begins and ends balance; a surplus end would make it negative.
  int busyDepth = 0;
  int optionsAnswer = 1;
  int optionsChoice = 1;
};

class CFakeLoop : public shell_app::IAppLoop {
public:
  explicit CFakeLoop(Journal& journal) : journal_(journal) {}
  // Only records the request; nothing here stops a loop.
  void ExitMainLoop() override { journal_.push_back(L"loop.Exit"); }

private:
  Journal& journal_;
};

class CFakeBus : public shell_app::IAutomationBus {
public:
  bool RegisterServer(bool) override { return true; }
  bool UnregisterServer(bool) override { return true; }
  bool RegisterClassObjects() override
  {
    // Counted before the answer, so a refused registration counts as well.
    ++registrations;
    return offers;
  }
  void RevokeClassObjects() override { ++revocations; }
  // Set to false before InitInstance to make an automation start fail.
  bool offers = true;
  int registrations = 0;
  int revocations = 0;
};

// Records each Add in order and keeps the list as the menu shows it.
class CFakeRecentFiles : public shell_app::IRecentFileList {
public:
  void Add(const std::wstring& path) override
  {
    added.push_back(path);
    // Removing the old place first keeps each path once: adding A, B, A leaves paths as A, B while
    // added holds all three. The list is not cut to kRecentFileCount.
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.insert(paths.begin(), path);
  }
  // The index must be within the list; it is not checked.
  void Remove(std::size_t index) override { paths.erase(paths.begin() + static_cast<long>(index)); }
  std::vector<std::wstring> GetPaths() const override { return paths; }
  std::vector<std::wstring> added;
  std::vector<std::wstring> paths;
};

}  // namespace shell_app_test
