#pragma once
// The frame's view of the editor: the child view that fills the frame and owns the editor
// window, and the editor window's operations that the frame and the application call. The
// editor window issues implement them; the recording fakes serve the frame's tests.

#include <memory>
#include <string>
#include <vector>

#include <ui/owner_window.h>

class IEditorDialog;
class IEditWndInfo;
class IEditorServices;
namespace libLumbrel {
class CCore;
}
namespace publish {
class ISettingsStandalone;
}

namespace mainframe {

class IToolbarEventListener;

struct EditorSize {
  int cx = 0;
  int cy = 0;
};

class IEditQuizWnd {
public:
  virtual ~IEditQuizWnd() = default;
  // True while a quiz is open (set by new and open, cleared by close).
  virtual bool IsQuizOpen() const = 0;
  // The frame's listener; not owned, it outlives the editor window.
  virtual void SetToolbarEventListener(IToolbarEventListener* listener) = 0;
  virtual void HideCurrentMenu() = 0;
  // The frame's close request: the editor agrees through the listener's CloseFrame.
  virtual void RequestClose() = 0;
  virtual void AddNewQuestion(const std::wstring& command) = 0;
  // type: "graded" or "survey".
  virtual void CallNewQuiz(const std::wstring& type) = 0;
  virtual void CallOpenQuiz() = 0;
  virtual void CallSaveQuiz() = 0;
  virtual void CallSaveQuizAs() = 0;
  virtual void CallSaveAndCloseQuiz() = 0;
  virtual void CallExport() = 0;
  virtual void CallPreviewQuestion() = 0;
  virtual void CallPreviewQuiz() = 0;
  virtual void CallPublishQuiz() = 0;
  virtual void CallShowQuizSettings() = 0;
  virtual void CloseQuiz() = 0;
  virtual void ImportQuiz() = 0;
  virtual void DuplicateQuestions() = 0;
  virtual void ChangeFeedbackAndBranchingType(const std::wstring& feedback, const std::wstring& branching) = 0;
  // The ribbon's clipboard buttons call the movie directly; no key is synthesised.
  virtual void CallCut() = 0;
  virtual void CallCopy() = 0;
  virtual void CallPaste() = 0;
  // The frame's Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z): the page's own history, called like the
  // clipboard buttons; the key never reaches the page.
  virtual void CallUndo() = 0;
  virtual void CallRedo() = 0;
  // Deferred through the editor's timers, so they never run inside a movie call.
  virtual void ShowAboutDialog() = 0;
  virtual void OnUpdate() = 0;
  virtual void OpenForumPage() = 0;
  virtual void OpenSocialPage1() = 0;
  virtual void OpenSocialPage2() = 0;
  virtual void OpenSocialPage3() = 0;
  virtual void LoadI18n(const std::wstring& languageFile) = 0;
  virtual void SetStandaloneMode(bool standalone) = 0;
  // The file the next open takes instead of asking the user.
  virtual void SetPendingOpenPath(const std::wstring& path) = 0;
};

// What the application hands the child view to make the editor window.
struct EditorStartContext {
  publish::ISettingsStandalone* settings = nullptr;
  IEditorDialog* editorDialog = nullptr;
  IEditWndInfo* info = nullptr;
  libLumbrel::CCore* core = nullptr;
  std::wstring startFile;
  // The application's dialogs above the editor (quick start, previews, About, recent files).
  IEditorServices* services = nullptr;
};

class IChildView {
public:
  virtual ~IChildView() = default;
  // The view's window over the frame's client area; false when it cannot be made.
  virtual bool CreateWindow(ui::HWND parent) = 0;
  // Makes the editor window over the view. Ends the program's loop when the editor reports a
  // start result of 100 or more.
  virtual void CreateEditor(const EditorStartContext& context) = 0;
  // Enables and focuses the editor's movie.
  virtual void ActivateEditor() = 0;
  // Empty before CreateEditor.
  virtual std::shared_ptr<IEditQuizWnd> GetEditQuizWnd() const = 0;
  virtual EditorSize GetMinimumSize() const = 0;
  // Destroys the view's window and with it the editor window.
  virtual void DestroyWindow() = 0;
};

// Records every call as text ("AddNewQuestion(trueFalse)", "CallCut()"), in order.
class CFakeEditQuizWnd : public IEditQuizWnd {
public:
  bool IsQuizOpen() const override { return quizOpen_; }
  void SetQuizOpen(bool open) { quizOpen_ = open; }
  void SetToolbarEventListener(IToolbarEventListener* listener) override;
  IToolbarEventListener* GetToolbarEventListener() const { return listener_; }
  void HideCurrentMenu() override;
  void RequestClose() override;
  void AddNewQuestion(const std::wstring& command) override;
  void CallNewQuiz(const std::wstring& type) override;
  void CallOpenQuiz() override;
  void CallSaveQuiz() override;
  void CallSaveQuizAs() override;
  void CallSaveAndCloseQuiz() override;
  void CallExport() override;
  void CallPreviewQuestion() override;
  void CallPreviewQuiz() override;
  void CallPublishQuiz() override;
  void CallShowQuizSettings() override;
  void CloseQuiz() override;
  void ImportQuiz() override;
  void DuplicateQuestions() override;
  void ChangeFeedbackAndBranchingType(const std::wstring& feedback, const std::wstring& branching) override;
  void CallCut() override;
  void CallCopy() override;
  void CallPaste() override;
  void CallUndo() override;
  void CallRedo() override;
  void ShowAboutDialog() override;
  void OnUpdate() override;
  void OpenForumPage() override;
  void OpenSocialPage1() override;
  void OpenSocialPage2() override;
  void OpenSocialPage3() override;
  void LoadI18n(const std::wstring& languageFile) override;
  void SetStandaloneMode(bool standalone) override;
  void SetPendingOpenPath(const std::wstring& path) override;

  const std::vector<std::wstring>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

private:
  void Record(const std::wstring& call) { calls_.push_back(call); }
  bool quizOpen_ = false;
  IToolbarEventListener* listener_ = nullptr;
  std::vector<std::wstring> calls_;
};

// A child view whose editor is a CFakeEditQuizWnd, made by CreateEditor once the view has its
// window (as the real view needs one); DestroyWindow lets the editor go. Records its calls.
class CFakeChildView : public IChildView {
public:
  bool CreateWindow(ui::HWND parent) override;
  void CreateEditor(const EditorStartContext& context) override;
  void ActivateEditor() override;
  std::shared_ptr<IEditQuizWnd> GetEditQuizWnd() const override { return editor_; }
  EditorSize GetMinimumSize() const override { return minimumSize_; }
  void DestroyWindow() override;

  // Script: whether CreateWindow succeeds, the size the editor needs.
  void SetCreateWindowResult(bool result) { createResult_ = result; }
  void SetMinimumSize(EditorSize size) { minimumSize_ = size; }

  const std::shared_ptr<CFakeEditQuizWnd>& Editor() const { return editor_; }
  const EditorStartContext& LastContext() const { return context_; }
  ui::HWND Parent() const { return parent_; }
  bool HasWindow() const { return hasWindow_; }
  const std::vector<std::wstring>& Calls() const { return calls_; }

private:
  bool createResult_ = true;
  bool hasWindow_ = false;
  ui::HWND parent_ = nullptr;
  EditorSize minimumSize_;
  EditorStartContext context_;
  std::shared_ptr<CFakeEditQuizWnd> editor_;
  std::vector<std::wstring> calls_;
};

}  // namespace mainframe
