#pragma once
// The main frame without a toolkit: it builds the ribbon over a ribbon backend, routes the
// ribbon's commands to the editor window, lets the editor drive the ribbon's state through the
// listener it implements, and keeps the rules of its window (caption, minimum size, close,
// focus, clicks) behind IMainFrameWindow. The wx frame (CMainFrameWnd) is one window for it;
// tests give a fake window and the recording ribbon backend.

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <libribbon/ribbon.h>
#include <libribbon/ribbon_control.h>
#include <mainframe/editor_window.h>
#include <mainframe/question_types.h>
#include <mainframe/toolbar_event_listener.h>
#include <ui/owner_window.h>

namespace libribbon {
class CMFCRibbonBarEx;
class IRibbonPanelControls;
class IRibbonButton;
}  // namespace libribbon

namespace mainframe {

// A window rectangle in screen coordinates, edges as the toolkit gives them.
struct FrameRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The frame's own window, as the frame's rules need it.
class IMainFrameWindow {
public:
  virtual ~IMainFrameWindow() = default;
  // The parent of the ribbon bar; also the owner of the Options dialog and web pages.
  virtual ui::HWND GetHandle() = 0;
  // Where the child view makes its window.
  virtual ui::HWND GetChildViewParent() = 0;
  virtual void SetCaption(const std::wstring& text) = 0;
  virtual FrameRect GetWindowRect() = 0;
  virtual void MoveWindow(const FrameRect& rect) = 0;
  // The toolkit's close of the frame: saves the ribbon state, asks the closing hook and then
  // destroys the window, or only hides it while automation objects hold the editor. True when
  // the window still exists afterwards.
  virtual bool RunFrameworkClose() = 0;
  // Closes whatever pop-up the ribbon has open (application menu, drop-down list).
  virtual void CloseRibbonPopups() = 0;
  // The ribbon bar drops its hover highlight and repaints at once.
  virtual void RefreshRibbonBar() = 0;
};

// The Options dialog with its make-backups box: takes the box's state (0 or 1), runs the
// dialog over the owner and leaves the state the user chose. Returns 1 (OK) or 2 (Cancel).
using OptionsDialogRunner = std::function<int(ui::HWND owner, int& checkState)>;

// Makes the child view; the program passes the editor's view, tests a fake.
using ChildViewFactory = std::function<std::shared_ptr<IChildView>()>;

// The identifier of a command number of the fixed numbering in which older quick-access
// lists were saved; empty for a number not in it.
std::wstring GetLegacyControlName(int commandId);

// Profile key of the ribbon bar's state under HKEY_CURRENT_USER: the product key followed by
// "\Preferences\Workspace\RibbonBar".
std::wstring GetRibbonStateKey();

// Registry key and value of the make-backups option under HKEY_CURRENT_USER.
std::wstring GetSettingsKey();
inline constexpr const wchar_t* kMakeBackupsValue = L"makeBackups";

// Bitmap resources of the ribbon: PNG, type "PNG", language 1033, by number. Empty when the
// program has no picture of that number.
libribbon::CRibbonBitmap LoadRibbonResource(int number);

// A key of the frame: an upper-case letter or kKeyF1, with its modifiers, and what it runs:
// the command of the control with the string id (as a click on it would), or else an editor
// call. The text is what menus and tooltips show.
struct FrameShortcut {
  int key = 0;
  bool ctrl = false;
  bool shift = false;
  const wchar_t* id = nullptr;
  void (IEditQuizWnd::*call)() = nullptr;
  const wchar_t* text = nullptr;
};
inline constexpr int kKeyF1 = 0x70;

// Ctrl+N (new graded quiz), Ctrl+O, Ctrl+S, Ctrl+Shift+S, Ctrl+W (close the quiz), Ctrl+Q
// (exit), F1 (the help page the edition has), Ctrl+Z and Ctrl+Y or Ctrl+Shift+Z (the editor's
// undo and redo).
std::span<const FrameShortcut> GetFrameShortcuts();

class CMainFrame : public IToolbarEventListener {
public:
  using Action = boost::function<void()>;

  CMainFrame();
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Set-up before the window exists. The standalone flag decides whether the Quiz panel gets
  // Save and Close, so it counts only when set before OnCreate.
  void SetStandaloneMode(bool standalone);
  bool IsStandalone() const { return standalone_; }
  // The frame only hands the context on to the child view.
  void SetEditorDialogContext(const EditorStartContext& context);
  void SetChildViewFactory(ChildViewFactory factory);
  void SetOptionsDialog(OptionsDialogRunner runner);

  // The window's creation: the child view's window, the editor window, then the ribbon over
  // the backend (which must outlive the frame's ribbon), its no-quiz state and quick-access
  // strip, and the caption. False when no child view or no window for it could be made, or
  // the ribbon bar could not be created: the window's creation fails.
  bool OnCreate(IMainFrameWindow& window, libribbon::IRibbonBackend& backend);
  // After the window's creation: the ribbon bar's saved state is loaded from the profile key,
  // then the quick-access strip is set up again.
  void LoadRibbonState(const std::wstring& profileKey);
  void SaveRibbonState(const std::wstring& profileKey);

  // Grows the window to the minimum, keeping its top left; 0 x 0 keeps the toolkit's own.
  void SetMinimumSize(const EditorSize& size);
  // The minimum tracking size, or none (0 x 0) while no usable minimum is set.
  EditorSize GetMinTrackSize() const;

  IChildView* GetChildView();
  libribbon::IRibbonEx* GetRibbon() const { return ribbon_.get(); }
  libribbon::IControlsIdentifierManager* GetIdentifierManager() const { return manager_.get(); }

  // Window events.
  void OnRibbonCommandRange(int commandId);
  void OnSetFocus();
  void OnActivate(bool active);
  // A mouse button went down in a child window at the point, in frame-window coordinates
  // (relative to the frame's window rectangle); childRect is the child view's window
  // rectangle in the same coordinates.
  void OnParentNotify(bool buttonDown, int x, int y, const FrameRect& childRect);
  // The close box: only asks the editor window.
  void OnClose();

  void ShowOptionsDialog();
  void InitQuickAccessToolbar();

  // A key pressed anywhere in the frame. A shortcut runs its control's command as a click on
  // the control would, and nothing while the control is disabled; undo and redo go to the
  // editor while a quiz is open. True when the key is one of the frame's shortcuts, so that
  // it goes no further.
  bool OnShortcut(int key, bool ctrl, bool shift, bool alt);
  // The shortcut of each command that has one, as menus and tooltips show it, by command
  // number.
  std::map<int, std::wstring> GetShortcutTexts() const;

  // The commands the quick-access strip can show, as its drop-down lists them: the
  // application menu's entries, then the controls of the tabs in layout order, each once.
  std::vector<std::wstring> GetQuickAccessCandidates() const;
  bool IsOnQuickAccess(const std::wstring& id) const;
  // Puts the control's command at the end of the strip, or takes it off; false when it was
  // already so or has no command. The strip is saved at once under the profile key it was
  // loaded from, so the change outlives an end without an orderly close.
  bool AddToQuickAccess(const std::wstring& id);
  bool RemoveFromQuickAccess(const std::wstring& id);
  void SetNoQuizState(bool noQuiz);
  bool IsInQuickAccessToolbar(const std::vector<int>& ids, const std::wstring& identifier);

  // The listener the editor window calls.
  void SetClipboardState(bool cut, bool copy, bool paste) override;
  void SetPublishEnabled(bool enable) override;
  void SetSaveEnabled(bool enable) override;
  void SetSaveAsPreviewEnabled(bool enable) override;
  void SetSaveAndCloseEnabled(bool enable) override;
  void SetTitle(const std::wstring& title) override;
  void CloseFrame(int result) override;
  void SetDuplicateEnabled(bool enable) override;
  void SetQuizType(bool graded) override;
  void SetFeedbackAndBranchingType(const std::wstring& feedback, const std::wstring& branching) override;
  void EnableAllControls(bool enable) override;
  void OnQuizClosed() override;
  void RefreshRibbon() override;

  // Ribbon handlers.
  void OnRibbonCommand(libribbon::IRibbonControl& control, libribbon::RibbonControlEvent event);
  void OnActionButton(libribbon::IRibbonControl& control, libribbon::RibbonControlEvent event);
  void OnQuestionTypeButton(libribbon::IRibbonControl& control, libribbon::RibbonControlEvent event);

protected:
  // Builders; the base frame builds the full set, CMainFrameFree the edition's.
  virtual void CreateSurveyQuestionGallery(const libribbon::RibbonEventHandler& handler,
                                           libribbon::IRibbonPanelControls& controls);
  virtual void CreateGradedQuestionGallery(const libribbon::RibbonEventHandler& handler,
                                           libribbon::IRibbonPanelControls& controls);
  virtual void CreateFeedbackPanel(const libribbon::RibbonEventHandler& handler, libribbon::IRibbonTabPanels& panels);
  virtual void CreateFollowUsGroup(const libribbon::RibbonEventHandler& handler, libribbon::IRibbonTabPanels& panels);
  virtual void CreateHelpTab(const libribbon::RibbonEventHandler& handler);
  virtual void CreateHelpAndSupportPanel(const libribbon::RibbonEventHandler& handler,
                                         libribbon::IRibbonTabPanels& panels);
  virtual void CreateProductPanel(const libribbon::RibbonEventHandler& handler, libribbon::IRibbonTabPanels& panels);
  virtual bool IsExportAvailable();
  virtual void CreateGradedQuestionMenu(libribbon::IRibbonPanelControls& controls,
                                        const libribbon::RibbonEventHandler& handler);
  virtual void CreateSurveyQuestionMenu(libribbon::IRibbonPanelControls& controls,
                                        const libribbon::RibbonEventHandler& handler);
  virtual void ShowGradedQuestionButtons(bool show);
  virtual void ShowSurveyQuestionButtons(bool show);
  virtual void EnableFeedbackAndBranching(bool enable);
  virtual std::shared_ptr<IChildView> CreateChildView();
  virtual void EnablePanelControls(libribbon::IRibbonTabPanel* panel, bool enable);

  // Ribbon making.
  bool CreateRibbon(libribbon::IRibbonBackend& backend);
  void CreateApplicationMenu(const libribbon::RibbonEventHandler& handler);
  void CreateMainTab(const libribbon::RibbonEventHandler& handler);
  void CreateQuizPanel(const libribbon::RibbonEventHandler& handler, libribbon::IRibbonTabPanels& panels);
  void CreateClipboardAndToolsPanels(const libribbon::RibbonEventHandler& handler, libribbon::IRibbonTabPanels& panels);
  void CreateAddQuestionPanel(const libribbon::RibbonEventHandler& handler, libribbon::IRibbonTabPanels& panels);

  libribbon::IRibbonButton* CreateButton(libribbon::IRibbonPanelControls& controls, const std::wstring& id,
                                         const std::wstring& caption, const libribbon::RibbonEventHandler& handler,
                                         bool hasImage, int largeImage, int smallImage, bool useLarge,
                                         bool allowLarge);
  libribbon::IRibbonButton* CreateActionButton(const Action& action, libribbon::IRibbonPanelControls& controls,
                                               const std::wstring& id, const std::wstring& caption, int largeImage,
                                               int smallImage, bool useLarge, bool allowLarge,
                                               const std::wstring& tooltipTitle,
                                               const std::wstring& tooltipDescription, int tooltipPicture);
  libribbon::IRibbonButton* CreateQuestionTypeButton(const std::wstring& command,
                                                     libribbon::IRibbonPanelControls& controls,
                                                     const std::wstring& id, const std::wstring& caption,
                                                     int largeImage, int smallImage, bool useLarge,
                                                     const std::wstring& tooltipTitle,
                                                     const std::wstring& tooltipDescription, int tooltipPicture);
  libribbon::IRibbonButton* CreateTooltipButton(libribbon::IRibbonPanelControls& controls, const std::wstring& id,
                                                const std::wstring& caption,
                                                const libribbon::RibbonEventHandler& handler, int largeImage,
                                                int smallImage, bool useLarge, const std::wstring& tooltipTitle,
                                                const std::wstring& tooltipDescription, int tooltipPicture);
  libribbon::IRibbonButton* CreateSubItem(libribbon::IRibbonButton& parent, const std::wstring& id,
                                          const std::wstring& caption, const libribbon::RibbonEventHandler& handler,
                                          int smallImage, const std::wstring& tooltipTitle,
                                          const std::wstring& tooltipDescription, int tooltipPicture);
  // A question-type button a kind, in order.
  std::vector<libribbon::IRibbonButton*> CreateQuestionButtons(libribbon::IRibbonPanelControls& controls,
                                                               std::span<const QuestionType> types);
  // The Graded or Survey menu button with an item a kind.
  void CreateQuestionMenu(libribbon::IRibbonPanelControls& controls, const libribbon::RibbonEventHandler& handler,
                          bool graded, std::span<const QuestionType> types);
  void SetRichTooltip(libribbon::IRibbonControl& control, const std::wstring& tooltipTitle,
                      const std::wstring& tooltipDescription, int tooltipPicture);
  void SetButtonImage(libribbon::IRibbonButton& button, int bitmap, bool large);
  // Whether the bar may lay the placed button out in its large form.
  void SetLargeAllowed(libribbon::IRibbonControl* control, bool allowLarge);

  // The editor window of the child view; null before it exists.
  IEditQuizWnd* Editor();
  // An action that calls an editor operation when an editor exists.
  Action EditorAction(void (IEditQuizWnd::*operation)());
  void AddQuestion(const std::wstring& command);
  void RefreshQuickAccessCopies(std::initializer_list<const wchar_t*> identifiers);
  libribbon::IRibbonTabPanelEx* AddQuestionPanelEx() const;
  // The strip shows these commands and is saved at once.
  void ReplaceQuickAccess(const std::vector<int>& commands);
  // Puts the buttons on the add-question panel in order, or takes them off.
  void ShowButtons(const std::vector<libribbon::IRibbonControl*>& buttons, bool show);

  // The ribbon and what the frame keeps of it; the ribbon owns every control, tab and panel.
  std::unique_ptr<libribbon::CMFCRibbonBarEx> bar_;
  std::unique_ptr<libribbon::IRibbonBackendListener> relay_;
  boost::shared_ptr<libribbon::IRibbonEx> ribbon_;
  boost::shared_ptr<libribbon::IControlsIdentifierManager> manager_;
  IMainFrameWindow* window_ = nullptr;
  int minimumWidth_ = 0;
  int minimumHeight_ = 0;
  std::map<std::wstring, Action> actions_;
  std::map<std::wstring, std::wstring> questionCommands_;
  std::shared_ptr<IChildView> childView_;
  ChildViewFactory childViewFactory_;
  OptionsDialogRunner optionsDialog_;
  // Where the ribbon's state was loaded from; the strip is saved there when it changes.
  std::wstring profileKey_;

  libribbon::IRibbonTab* mainTab_ = nullptr;
  libribbon::IRibbonControl* trueFalseBtn_ = nullptr;
  libribbon::IRibbonControl* multChoiceBtn_ = nullptr;
  libribbon::IRibbonControl* multResponseBtn_ = nullptr;
  libribbon::IRibbonControl* yesNoBtn_ = nullptr;
  libribbon::IRibbonControl* pickOneBtn_ = nullptr;
  libribbon::IRibbonControl* pickManyBtn_ = nullptr;
  bool gradedKindsHidden_ = false;
  bool surveyKindsHidden_ = false;
  libribbon::IRibbonControl* gradedMenuBtn_ = nullptr;
  libribbon::IRibbonControl* surveyMenuBtn_ = nullptr;
  libribbon::IRibbonTabPanel* toolsPanel_ = nullptr;
  libribbon::IRibbonTabPanel* clipboardPanel_ = nullptr;
  libribbon::IRibbonControl* saveAndCloseBtn_ = nullptr;
  libribbon::IRibbonControl* menuSaveAsBtn_ = nullptr;
  libribbon::IRibbonControl* menuSaveBtn_ = nullptr;
  libribbon::IRibbonControl* previewBtn_ = nullptr;
  libribbon::IRibbonControl* pasteBtn_ = nullptr;
  libribbon::IRibbonControl* cutBtn_ = nullptr;
  libribbon::IRibbonControl* copyBtn_ = nullptr;
  libribbon::IRibbonControl* publishBtn_ = nullptr;
  libribbon::IRibbonControl* menuPublishBtn_ = nullptr;
  libribbon::IRibbonTabPanel* addQuestionPanel_ = nullptr;
  // The base frame's other kinds, graded then survey, in the order of their tables; null in
  // the edition.
  std::vector<libribbon::IRibbonControl*> moreGradedBtns_;
  std::vector<libribbon::IRibbonControl*> moreSurveyBtns_;
  libribbon::IRibbonControl* addQuestionSeparator_ = nullptr;
  libribbon::IRibbonControl* blankSlideBtn_ = nullptr;
  libribbon::IRibbonControl* duplicateBtn_ = nullptr;
  libribbon::IRibbonControl* importBtn_ = nullptr;
  libribbon::IRibbonControl* menuExportBtn_ = nullptr;
  libribbon::IRibbonTabPanel* feedbackPanel_ = nullptr;
  libribbon::IRibbonControl* feedbackCombo_ = nullptr;
  libribbon::IRibbonControl* branchingCombo_ = nullptr;
  libribbon::IRibbonControl* menuCloseBtn_ = nullptr;
  bool standalone_ = true;
  EditorStartContext context_;
};

// The edition's frame: three graded and three survey kinds, no Export, no feedback panel, the
// help panels and a follow-us panel on the one tab.
class CMainFrameFree : public CMainFrame {
public:
  // The follow-us split button's identifier: a constant, so that a language cannot change it
  // and its quick-access entry survives.
  static constexpr const wchar_t* kFollowUsId = L"followUsBtnId";

protected:
  void CreateSurveyQuestionGallery(const libribbon::RibbonEventHandler& handler,
                                   libribbon::IRibbonPanelControls& controls) override;
  void CreateGradedQuestionGallery(const libribbon::RibbonEventHandler& handler,
                                   libribbon::IRibbonPanelControls& controls) override;
  void CreateFeedbackPanel(const libribbon::RibbonEventHandler& handler, libribbon::IRibbonTabPanels& panels) override;
  void CreateFollowUsGroup(const libribbon::RibbonEventHandler& handler, libribbon::IRibbonTabPanels& panels) override;
  void CreateHelpTab(const libribbon::RibbonEventHandler& handler) override;
  void CreateHelpAndSupportPanel(const libribbon::RibbonEventHandler& handler,
                                 libribbon::IRibbonTabPanels& panels) override;
  void CreateProductPanel(const libribbon::RibbonEventHandler& handler, libribbon::IRibbonTabPanels& panels) override;
  bool IsExportAvailable() override;
  void CreateGradedQuestionMenu(libribbon::IRibbonPanelControls& controls,
                                const libribbon::RibbonEventHandler& handler) override;
  void CreateSurveyQuestionMenu(libribbon::IRibbonPanelControls& controls,
                                const libribbon::RibbonEventHandler& handler) override;
  void ShowGradedQuestionButtons(bool show) override;
  void ShowSurveyQuestionButtons(bool show) override;
  void EnableFeedbackAndBranching(bool enable) override;
  void EnablePanelControls(libribbon::IRibbonTabPanel* panel, bool enable) override;

private:
  libribbon::IRibbonButton* followUsBtn_ = nullptr;
};

}  // namespace mainframe
