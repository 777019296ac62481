/*
 * Builds the quiz editor's ribbon and carries control between it and the editor. OnCreate makes
 * the child view, then the editor, then the ribbon. A click arrives as a command number, is turned
 * into a control identifier and runs that control's handler, which reaches the editor through the
 * action map, the question command map or a table of routes. In the other direction the editor
 * calls the state setters, which enable or disable controls through saved pointers and then
 * refresh their quick-access copies. Those pointers may be null when a control was not created, so
 * the code checks them before use.
 */
#include "mainframe/main_frame.h"

#include <algorithm>

#include <image/codecs.h>
#include <kmtutils/product_registry.h>
#include <kmtutils/reg_key.h>
#include <kmtutils/resources.h>
#include <libi18n/global_translator.h>
#include <libribbon/controls_identifier_manager.h>
#include <libribbon/ribbon_bar_ex.h>
#include <libribbon/ribbon_controls.h>
#include <libribbon/ribbon_impl.h>
#include <libribbon/ribbon_panel_controls.h>
#include <libribbon/ribbon_quick_access.h>
#include <mainframe/product_name.h>
#include <shell/product_web_pages.h>

#include "mainframe/question_types.h"
#include "frame_internal.h"

namespace mainframe {

namespace {

// Both ends belong to the range: the relay filters clicks by it and the identifier manager is
// constructed with it. The legacy quick-access numbers fall inside it too but are a separate
// numbering, which is why they are translated by name.
constexpr int kFirstCommand = 40000;
constexpr int kLastCommand = 50000;
constexpr int kApplicationButtonImage = 2055;
constexpr int kGoToSitePage = 1020;
constexpr int kIdOk = 1;

// Accepts null because some controls are optional, such as the save-and-close button in standalone
// mode, and because a failed creation leaves a null pointer.
void EnableIf(IRibbonControl* control, bool enable)
{
  if (control != nullptr)
    control->Enable(enable);
}

}  // namespace

// Returns an empty bitmap for a negative number, a missing resource or data that cannot be
// decoded. A missing picture therefore costs a control its image but does not stop the ribbon from
// being built.
libribbon::CRibbonBitmap LoadRibbonResource(int number)
{
  libribbon::CRibbonBitmap bitmap;
  if (number < 0)
    return bitmap;
  const auto data = kmtutils::FindResourceData(L"PNG", number, kmtutils::kLangEnglishUs);
  if (!data)
    return bitmap;
  try {
    bitmap.pixels = image::Decode(*data);
  } catch (const std::exception&) {
    bitmap.pixels = {};
  }
  return bitmap;
}

CMainFrame::CMainFrame() = default;

// Takes things apart in the reverse of their dependencies. The listener goes first because the
// relay holds a reference to this frame.
CMainFrame::~CMainFrame()
{
  if (bar_)
    bar_->SetListener(nullptr);
  context_.startFile.clear();
  childView_.reset();
  questionCommands_.clear();
  actions_.clear();
  // The ribbon's controls go before the bar they were shown on.
  ribbon_.reset();
  // The ribbon was given a plain pointer to the manager, so the manager may go only after the
  // ribbon has.
  manager_.reset();
  bar_.reset();
}

// Read while the quiz panel is built, so it must be set before OnCreate; a later change neither
// adds nor removes the save-and-close button.
void CMainFrame::SetStandaloneMode(bool standalone) { standalone_ = standalone; }

// OnCreate hands this context to the editor once, so it has to be set before then.
void CMainFrame::SetEditorDialogContext(const EditorStartContext& context) { context_ = context; }

void CMainFrame::SetChildViewFactory(ChildViewFactory factory) { childViewFactory_ = std::move(factory); }

void CMainFrame::SetOptionsDialog(OptionsDialogRunner runner) { optionsDialog_ = std::move(runner); }

std::shared_ptr<IChildView> CMainFrame::CreateChildView()
{
  return childViewFactory_ ? childViewFactory_() : nullptr;
}

// Creates the view on first use and keeps it. If the factory is unset or returns null, nothing is
// stored and the next call tries again.
IChildView* CMainFrame::GetChildView()
{
  if (!childView_)
    childView_ = CreateChildView();
  return childView_.get();
}

// Looks at the existing view without creating one, so it is null before OnCreate has made the
// view. Callers fetch the pointer afresh for each operation instead of storing it.
IEditQuizWnd* CMainFrame::Editor()
{
  IChildView* view = childView_.get();
  if (view == nullptr)
    return nullptr;
  return view->GetEditQuizWnd().get();
}

// The editor is looked up when the action runs, not when it is made. A click without an editor
// does nothing, and no button holds on to an old editor pointer.
CMainFrame::Action CMainFrame::EditorAction(void (IEditQuizWnd::*operation)())
{
  return [this, operation] {
    if (IEditQuizWnd* editor = Editor())
      (editor->*operation)();
  };
}

namespace {

// The backend's clicks arrive here as the toolkit's command messages would.
class CommandRelay : public libribbon::IRibbonBackendListener {
public:
  explicit CommandRelay(CMainFrame& frame) : frame_(frame) {}
  // Numbers outside the range are dropped: 39999 is ignored, while 40000 and 50000 are passed on.
  void OnCommand(int commandId) override
  {
    if (commandId >= kFirstCommand && commandId <= kLastCommand)
      frame_.OnRibbonCommandRange(commandId);
  }
  void OnDropDown(int) override {}

private:
  CMainFrame& frame_;
};

}  // namespace

// The window is stored first because CreateRibbon needs its handle. A false result means the view
// or the ribbon could not be made; what was already built stays until the destructor.
bool CMainFrame::OnCreate(IMainFrameWindow& window, libribbon::IRibbonBackend& backend)
{
  window_ = &window;
  IChildView* view = GetChildView();
  if (view == nullptr || !view->CreateWindow(window.GetChildViewParent()))
    return false;
  view->CreateEditor(context_);
  if (!CreateRibbon(backend))
    return false;
  SetTitle(GetProductName(kmtutils::kEditionProductType));
  return true;
}

// Sets the ribbon up in dependent steps: bar, ribbon, click relay, identifier manager, then the
// controls. The initial state and the quick-access list come last because they work on controls
// that must already exist.
bool CMainFrame::CreateRibbon(libribbon::IRibbonBackend& backend)
{
  libribbon::SetGrayImagesEnabled(true);
  bar_ = std::make_unique<libribbon::CMFCRibbonBarEx>(backend);
  auto* ribbon = new libribbon::CRibbon(*bar_, 0, 0, false);
  // Ownership passes at once, so the early return below leaks nothing; the local pointer keeps the
  // concrete type for the listener call.
  ribbon_.reset(ribbon);
  bar_->SetSaveLoadStateListener(ribbon);
  ribbon_->EnableQuickAccessPersistence(true);
  if (!ribbon_->Create(window_ != nullptr ? window_->GetHandle() : nullptr))
    return false;
  relay_ = std::make_unique<CommandRelay>(*this);
  bar_->SetListener(relay_.get());
  // Attached before any control is added, since InitQuickAccessToolbar later asks this manager for
  // the numbers of named controls.
  manager_.reset(new libribbon::CControlsIdentifierManager(kFirstCommand, kLastCommand));
  ribbon_->SetIdentifierManager(manager_.get());

  // Shared by the menu entries, the combo boxes and some sub-items; OnRibbonCommand tells them
  // apart by identifier.
  const RibbonEventHandler handler = [this](IRibbonControl& control, RibbonControlEvent event) {
    OnRibbonCommand(control, event);
  };
  CreateApplicationMenu(handler);
  CreateMainTab(handler);
  CreateHelpTab(handler);

  if (auto* button = ribbon_->GetApplicationButtonEx()) {
    const libribbon::CRibbonBitmap image = LoadRibbonResource(kApplicationButtonImage);
    if (!image.empty())
      button->SetImage(image);
  }
  // The ribbon starts as if no quiz were open: the main tab is hidden and the question and
  // feedback controls are disabled until SetQuizType is called.
  SetNoQuizState(true);
  InitQuickAccessToolbar();
  return true;
}

// ---- Button making ----

IRibbonButton* CMainFrame::CreateButton(IRibbonPanelControls& controls, const std::wstring& id,
                                        const std::wstring& caption, const RibbonEventHandler& handler, bool hasImage,
                                        int largeImage, int smallImage, bool useLarge, bool allowLarge)
{
  IRibbonButton* button = controls.AddButton(id);
  if (button == nullptr)
    return nullptr;
  button->SetText(caption);
  button->AddEventHandler(handler, 0);
  button->Enable(true);
  button->SetCheckable(false);
  if (hasImage) {
    // Two pictures are set only when a large one is wanted and a small one is given. Otherwise
    // largeImage goes into the slot that useLarge selects: the cut button passes 2029, -1 and
    // false, so 2029 becomes its small picture.
    if (useLarge && smallImage != -1) {
      SetButtonImage(*button, largeImage, true);
      SetButtonImage(*button, smallImage, false);
    } else {
      SetButtonImage(*button, largeImage, useLarge);
    }
  }
  SetLargeAllowed(button, allowLarge);
  return button;
}

// The permission belongs to the bar's element, so it can be set only for a control that exposes
// one. A null control or one of another kind fails the cast and is left alone.
void CMainFrame::SetLargeAllowed(IRibbonControl* control, bool allowLarge)
{
  if (auto* withElement = dynamic_cast<libribbon::IControlEx<IRibbonButton>*>(control))
    if (libribbon::CRibbonBaseElement* element = withElement->GetElement())
      ribbon_->GetMFCRibbonBarEx()->SetElementLargeAllowed(*element, allowLarge);
}

IRibbonButton* CMainFrame::CreateActionButton(const Action& action, IRibbonPanelControls& controls,
                                              const std::wstring& id, const std::wstring& caption, int largeImage,
                                              int smallImage, bool useLarge, bool allowLarge,
                                              const std::wstring& tooltipTitle,
                                              const std::wstring& tooltipDescription, int tooltipPicture)
{
  // Stored under the identifier, which is how OnActionButton finds it later. Registering the same
  // identifier again replaces the action for every control that carries it.
  actions_[id] = action;
  const RibbonEventHandler handler = [this](IRibbonControl& control, RibbonControlEvent event) {
    OnActionButton(control, event);
  };
  IRibbonButton* button =
      CreateButton(controls, id, caption, handler, true, largeImage, smallImage, useLarge, allowLarge);
  if (button != nullptr)
    SetRichTooltip(*button, tooltipTitle, tooltipDescription, tooltipPicture);
  return button;
}

IRibbonButton* CMainFrame::CreateQuestionTypeButton(const std::wstring& command, IRibbonPanelControls& controls,
                                                    const std::wstring& id, const std::wstring& caption,
                                                    int largeImage, int smallImage, bool useLarge,
                                                    const std::wstring& tooltipTitle,
                                                    const std::wstring& tooltipDescription, int tooltipPicture)
{
  // Question buttons store a command string instead of an action; OnQuestionTypeButton looks it up
  // by identifier and passes it to the editor's AddNewQuestion.
  questionCommands_[id] = command;
  const RibbonEventHandler handler = [this](IRibbonControl& control, RibbonControlEvent event) {
    OnQuestionTypeButton(control, event);
  };
  return CreateTooltipButton(controls, id, caption, handler, largeImage, smallImage, useLarge, tooltipTitle,
                             tooltipDescription, tooltipPicture);
}

IRibbonButton* CMainFrame::CreateTooltipButton(IRibbonPanelControls& controls, const std::wstring& id,
                                               const std::wstring& caption, const RibbonEventHandler& handler,
                                               int largeImage, int smallImage, bool useLarge,
                                               const std::wstring& tooltipTitle,
                                               const std::wstring& tooltipDescription, int tooltipPicture)
{
  // Large display is refused here for all such buttons; ShowButtons has to repeat that refusal
  // whenever it attaches them again.
  IRibbonButton* button = CreateButton(controls, id, caption, handler, true, largeImage, smallImage, useLarge, false);
  if (button != nullptr)
    SetRichTooltip(*button, tooltipTitle, tooltipDescription, tooltipPicture);
  return button;
}

// The caller's handler is attached as it is and nothing is entered in the lookup maps. An item
// that uses OnActionButton therefore depends on an action registered elsewhere under the same
// identifier.
IRibbonButton* CMainFrame::CreateSubItem(IRibbonButton& parent, const std::wstring& id, const std::wstring& caption,
                                         const RibbonEventHandler& handler, int smallImage,
                                         const std::wstring& tooltipTitle, const std::wstring& tooltipDescription,
                                         int tooltipPicture)
{
  IRibbonButton* item = parent.AddSubButton(id, caption, -1);
  if (item == nullptr)
    return nullptr;
  SetRichTooltip(*item, tooltipTitle, tooltipDescription, tooltipPicture);
  item->AddEventHandler(handler, 0);
  SetButtonImage(*item, smallImage, false);
  return item;
}

// A negative picture number skips the picture and all of its layout settings, and an empty text
// leaves that part of the tooltip untouched. Passing two empty strings and -1 thus changes
// nothing.
void CMainFrame::SetRichTooltip(IRibbonControl& control, const std::wstring& tooltipTitle,
                                const std::wstring& tooltipDescription, int tooltipPicture)
{
  if (tooltipPicture >= 0) {
    libribbon::CRibbonBitmap picture = LoadRibbonResource(tooltipPicture);
    // The pictures are opaque, as the 24-bit bitmaps they stand for.
    picture.depth = 24;
    control.SetToolTipPicture(picture);
    control.SetToolTipPictureLayout(1);
    control.SetToolTipTitleFontHeight(true, 18);
    control.SetToolTipMargin(true, 6);
  }
  if (!tooltipTitle.empty())
    control.SetToolTip(tooltipTitle);
  if (!tooltipDescription.empty())
    control.SetDescription(tooltipDescription);
}

// An image that cannot be loaded leaves the button as it was, so callers may pass -1 for a size
// they do not have.
void CMainFrame::SetButtonImage(IRibbonButton& button, int bitmap, bool large)
{
  const libribbon::CRibbonBitmap image = LoadRibbonResource(bitmap);
  if (!image.empty())
    button.SetImage(image, large);
}

// ---- Application menu and tabs ----

namespace {

// One application-menu command with its picture numbers. The bottom row uses only the small
// picture, so its large number is -1, and its enabled flag is not read.
struct MenuEntry {
  const wchar_t* id;
  const wchar_t* captionKey;
  int large, small;
  bool enabled;
};

}  // namespace

// Entries that need an open quiz start disabled, and their pointers are kept so that the state
// setters can switch them later. Entries such as open and import start enabled and are not kept.
void CMainFrame::CreateApplicationMenu(const RibbonEventHandler& handler)
{
  libribbon::IRibbonApplicationMenu* menu = ribbon_->GetApplicationMenu();
  const auto add = [&](const MenuEntry& entry) -> IRibbonButton* {
    IRibbonButton* button = menu->AddButton(entry.id);
    if (button == nullptr)
      return nullptr;
    button->SetText(T(entry.captionKey));
    button->AddEventHandler(handler, 0);
    SetButtonImage(*button, entry.large, true);
    SetButtonImage(*button, entry.small, false);
    button->Enable(entry.enabled);
    return button;
  };

  if (IRibbonButton* newButton = add({L"newBtnId", L"IDS_RB_BTN_NEW", 2052, 2031, true})) {
    // OnRibbonCommand has no route for newBtnId itself; the kind of quiz is chosen through the two
    // sub-items below.
    newButton->SetDefaultCommand(false);
    newButton->AddSubLabel(T(L"IDS_RB_BTN_LABEL_NEW"), false, -1);
    struct SubEntry {
      const wchar_t* id;
      const wchar_t* captionKey;
      const wchar_t* descriptionKey;
      int large, small;
    };
    const SubEntry subEntries[] = {
        {L"newGradedBtnId", L"IDS_RB_BTN_NEW_GRADED", L"IDS_RB_BTN_NEW_GRADED_DESCRIPTION", 2056, 2091},
        {L"newSurveyBtnId", L"IDS_RB_BTN_NEW_SURVEY", L"IDS_RB_BTN_NEW_SURVEY_DESCRIPTION", 2057, 2092},
    };
    for (const SubEntry& sub : subEntries) {
      IRibbonButton* item = newButton->AddSubButton(sub.id, T(sub.captionKey), -1);
      // One sub-item that cannot be made is skipped and the other is still added.
      if (item == nullptr)
        continue;
      item->SetDescription(T(sub.descriptionKey));
      item->SetAlwaysShowDescription(true);
      item->AddEventHandler(handler, 0);
      SetButtonImage(*item, sub.large, true);
      SetButtonImage(*item, sub.small, false);
    }
  }
  add({L"openBtnId", L"IDS_RB_BTN_OPEN", 2051, 2032, true});
  menuSaveBtn_ = add({L"saveBtnId", L"IDS_RB_BTN_SAVE", 2065, 2039, false});
  menuSaveAsBtn_ = add({L"saveasBtnId", L"IDS_RB_BTN_SAVEAS", 2038, 2030, false});
  menu->AddSeparator();
  add({L"importBtnId", L"IDS_RB_BTN_IMPORT", 2044, 2045, true});
  // Without export the pointer is not assigned; SetSaveAsPreviewEnabled asks the same question
  // before using it.
  if (IsExportAvailable())
    menuExportBtn_ = add({L"exportBtnId", L"IDS_RB_BTN_EXPORT", 2059, 2094, false});
  menu->AddSeparator();
  menuPublishBtn_ = add({L"publishBtnId", L"IDS_RB_BTN_PUBLISH", 2036, 2095, false});
  menu->AddSeparator();
  menuCloseBtn_ = add({L"closeBtnId", L"IDS_RB_BTN_CLOSE", 2054, 2093, false});

  const MenuEntry bottom[] = {
      {L"optionsBtnId", L"IDS_RB_BTN_OPTIONS", -1, 2111, true},
      {L"exitBtnId", L"IDS_RB_BTN_EXIT", -1, 2058, true},
  };
  for (const MenuEntry& entry : bottom) {
    IRibbonButton* button = menu->AddToBottom(entry.id);
    if (button == nullptr)
      continue;
    button->SetText(T(entry.captionKey));
    button->AddEventHandler(handler, 0);
    SetButtonImage(*button, entry.small, false);
  }
  menu->AddRecentFilesList(T(L"IDS_RB_RECENT_DOCUMENTS_PANEL"), 300);
  ribbon_->UpdateCommandUI();
}

void CMainFrame::CreateMainTab(const RibbonEventHandler& handler)
{
  // The tab is kept because SetNoQuizState shows and hides it as quizzes open and close.
  mainTab_ = ribbon_->GetTabs()->AddTab(T(L"IDS_RB_TAB_MAIN") + L"\nM", L"", -1, false);
  if (mainTab_ == nullptr)
    return;
  IRibbonTabPanels& panels = *mainTab_->GetPanels();
  // The panels are added to the tab in the order of these calls.
  CreateQuizPanel(handler, panels);
  CreateClipboardAndToolsPanels(handler, panels);
  CreateAddQuestionPanel(handler, panels);
  CreateFeedbackPanel(handler, panels);
}

void CMainFrame::CreateHelpTab(const RibbonEventHandler& handler)
{
  libribbon::IRibbonTab* tab = ribbon_->GetTabs()->AddTab(T(L"IDS_RB_TAB_HELP") + L"\nH", L"", -1, false);
  if (tab == nullptr)
    return;
  CreateHelpAndSupportPanel(handler, *tab->GetPanels());
  CreateProductPanel(handler, *tab->GetPanels());
}

void CMainFrame::CreateQuizPanel(const RibbonEventHandler& handler, IRibbonTabPanels& panels)
{
  libribbon::IRibbonTabPanel* panel = panels.AddPanel(T(L"IDS_RB_PANEL_QUIZ"), L"quizPanelId", -1);
  if (panel == nullptr)
    return;
  IRibbonPanelControls& controls = *panel->GetControls();
  // In standalone mode this button is not made and its pointer is not assigned;
  // SetSaveAndCloseEnabled then changes no control.
  if (!standalone_) {
    saveAndCloseBtn_ = CreateActionButton(EditorAction(&IEditQuizWnd::CallSaveAndCloseQuiz), controls,
                                          L"saveandcloseBtnId", T(L"IDS_RB_BTN_SAVEANDCLOSE"), 2037, -1, true,
                                          false, L"", L"", -1);
    EnableIf(saveAndCloseBtn_, false);
  }
  publishBtn_ = CreateActionButton(EditorAction(&IEditQuizWnd::CallPublishQuiz), controls, L"publishBtnId",
                                   T(L"IDS_RB_BTN_PUBLISH"), 2036, 2095, true, true, L"", L"", -1);
  EnableIf(publishBtn_, false);
  IRibbonButton* preview = CreateActionButton(EditorAction(&IEditQuizWnd::CallPreviewQuiz), controls,
                                              L"previewBtnId", T(L"IDS_RB_BTN_PREVIEW"), 2035, 2097, true, true,
                                              L"", L"", -1);
  previewBtn_ = preview;
  if (preview != nullptr) {
    CreateSubItem(*preview, L"previewQuestionBtnId", T(L"IDS_RB_BTN_PREVIEW_QUESTION"), handler, 2053, L"", L"",
                  -1);
    // previewBtnId has no route in OnRibbonCommand, so this item uses the action handler instead.
    // It shares the parent's identifier and so finds the parent's CallPreviewQuiz action. The
    // question preview above does have a route and takes the general handler.
    const RibbonEventHandler action = [this](IRibbonControl& control, RibbonControlEvent event) {
      OnActionButton(control, event);
    };
    CreateSubItem(*preview, L"previewBtnId", T(L"IDS_RB_BTN_PREVIEW_QUIZ"), action, 2097, L"", L"", -1);
    // Stays disabled until the editor calls SetSaveAsPreviewEnabled, which switches it together
    // with save-as and export.
    preview->Enable(false);
  }
  // No pointer to this button is kept, so the state setters do not touch it; without a quiz it
  // disappears with the whole tab.
  CreateActionButton(EditorAction(&IEditQuizWnd::CallShowQuizSettings), controls, L"settingsBtnId",
                     T(L"IDS_RB_BTN_SETTINGS"), 2040, 2098, true, true, L"", L"", -1);
  panel->SetJustifyColumns(true);
}

void CMainFrame::CreateClipboardAndToolsPanels(const RibbonEventHandler&, IRibbonTabPanels& panels)
{
  clipboardPanel_ = panels.AddPanel(T(L"IDS_RB_PANEL_CLIPBOARD"), L"clipboardPanelId", -1);
  toolsPanel_ = panels.AddPanel(T(L"IDS_RB_PANEL_TOOLS"), L"toolsPanelId", -1);
  if (clipboardPanel_ != nullptr) {
    IRibbonPanelControls& controls = *clipboardPanel_->GetControls();
    // The editor's own clipboard operations: no key chord is synthesised.
    cutBtn_ = CreateActionButton(EditorAction(&IEditQuizWnd::CallCut), controls, L"cutBtnId", T(L"IDS_RB_BTN_CUT"),
                                 2029, -1, false, true, L"", L"", -1);
    copyBtn_ = CreateActionButton(EditorAction(&IEditQuizWnd::CallCopy), controls, L"copyBtnId",
                                  T(L"IDS_RB_BTN_COPY"), 2028, -1, false, true, L"", L"", -1);
    pasteBtn_ = CreateActionButton(EditorAction(&IEditQuizWnd::CallPaste), controls, L"pasteBtnId",
                                   T(L"IDS_RB_BTN_PASTE"), 2034, -1, false, true, L"", L"", -1);
    // They wait for SetClipboardState, which takes effect only while a quiz is open.
    for (IRibbonControl* button : {cutBtn_, copyBtn_, pasteBtn_})
      EnableIf(button, false);
  }
  if (toolsPanel_ != nullptr) {
    IRibbonPanelControls& controls = *toolsPanel_->GetControls();
    // A blank slide is added like a question: its command string travels through the question
    // command map to AddNewQuestion.
    blankSlideBtn_ = CreateQuestionTypeButton(L"addBlankSlide", controls, L"blankSlideBtnId",
                                              T(L"IDS_RB_BTN_BLANK_SLIDE"), 2042, -1, false, L"", L"", -1);
    duplicateBtn_ = CreateActionButton(EditorAction(&IEditQuizWnd::DuplicateQuestions), controls, L"duplicateBtnId",
                                       T(L"IDS_RB_BTN_DUPLICATE"), 2043, -1, false, false, L"", L"", -1);
    // Shares the application-menu entry's identifier, so the entry's handler runs it.
    importBtn_ = CreateActionButton(EditorAction(&IEditQuizWnd::ImportQuiz), controls, L"importBtnId",
                                    T(L"IDS_RB_BTN_IMPORT"), 2045, -1, false, false, L"", L"", -1);
  }
}

// Creates the controls for both quiz kinds at once. SetQuizType later detaches those that do not
// fit instead of destroying them, so the saved pointers stay usable.
void CMainFrame::CreateAddQuestionPanel(const RibbonEventHandler& handler, IRibbonTabPanels& panels)
{
  addQuestionPanel_ = panels.AddPanel(T(L"IDS_RB_PANEL_ADDQUESTION"), L"addQuestionPanelId", -1);
  if (addQuestionPanel_ == nullptr)
    return;
  IRibbonPanelControls& controls = *addQuestionPanel_->GetControls();
  CreateGradedQuestionGallery(handler, controls);
  CreateSurveyQuestionGallery(handler, controls);
  addQuestionSeparator_ = controls.AddSeparator(false);
  CreateGradedQuestionMenu(controls, handler);
  CreateSurveyQuestionMenu(controls, handler);
  // The flags must say that both groups are attached, as they are now; otherwise the first
  // SetQuizType would skip detaching them.
  gradedKindsHidden_ = false;
  surveyKindsHidden_ = false;
}

// The result has one entry per type in the same order, with null for a button that could not be
// made. The galleries pick buttons by position and rely on that.
std::vector<IRibbonButton*> CMainFrame::CreateQuestionButtons(IRibbonPanelControls& controls,
                                                          std::span<const QuestionType> types)
{
  std::vector<IRibbonButton*> buttons;
  for (const QuestionType& type : types)
    buttons.push_back(CreateQuestionTypeButton(type.command, controls, type.id, T(type.captionKey), type.icon,
                                               type.icon, false, T(type.tooltipTitleKey), T(type.descriptionKey),
                                               type.picture));
  return buttons;
}

void CMainFrame::CreateQuestionMenu(IRibbonPanelControls& controls, const RibbonEventHandler& handler, bool graded,
                                    std::span<const QuestionType> types)
{
  // The pointer is saved before the null check, because SetQuizType attaches and detaches this
  // menu and tests for null itself.
  IRibbonButton* menu = controls.AddButton(graded ? L"gradedMenuBtnId" : L"surveyMenuBtnId");
  (graded ? gradedMenuBtn_ : surveyMenuBtn_) = menu;
  if (menu == nullptr)
    return;
  // A click anywhere on it opens the menu.
  menu->SetDefaultCommand(false);
  menu->SetText(graded ? T(L"IDS_RB_BTN_GRADED_MENU") : T(L"IDS_RB_BTN_SURVEY_MENU"));
  menu->AddEventHandler(handler, 0);
  if (graded) {
    SetButtonImage(*menu, 2056, true);
  } else {
    SetButtonImage(*menu, 2057, true);
    SetButtonImage(*menu, 2092, false);
  }
  for (const QuestionType& type : types)
    CreateSubItem(*menu, type.id, T(type.captionKey), handler, type.icon, T(type.tooltipTitleKey),
                  T(type.descriptionKey), type.picture);
}

// The first three types get members of their own and the rest go into a list. The type table must
// therefore hold at least three entries, and reordering it changes which button each member means.
void CMainFrame::CreateGradedQuestionGallery(const RibbonEventHandler&, IRibbonPanelControls& controls)
{
  const std::vector<IRibbonButton*> buttons = CreateQuestionButtons(controls, GradedQuestionTypes());
  trueFalseBtn_ = buttons[0];
  multChoiceBtn_ = buttons[1];
  multResponseBtn_ = buttons[2];
  moreGradedBtns_.assign(buttons.begin() + 3, buttons.end());
}

// Positions 1 to 3 get their own members, position 0 opens the extra list and positions 4 onwards
// follow it. The table needs at least four entries; with 12 kinds the extra list holds 1 + 8 = 9
// buttons.
void CMainFrame::CreateSurveyQuestionGallery(const RibbonEventHandler&, IRibbonPanelControls& controls)
{
  const std::vector<IRibbonButton*> buttons = CreateQuestionButtons(controls, SurveyQuestionTypes());
  yesNoBtn_ = buttons[1];
  pickOneBtn_ = buttons[2];
  pickManyBtn_ = buttons[3];
  moreSurveyBtns_.assign({buttons[0]});
  moreSurveyBtns_.insert(moreSurveyBtns_.end(), buttons.begin() + 4, buttons.end());
}

void CMainFrame::CreateGradedQuestionMenu(IRibbonPanelControls& controls, const RibbonEventHandler& handler)
{
  CreateQuestionMenu(controls, handler, true, GradedQuestionTypes());
}

// The menu has its own list of types, whose order may differ from that of the buttons;
// ShowSurveyQuestionButtons arranges the buttons to match it.
void CMainFrame::CreateSurveyQuestionMenu(IRibbonPanelControls& controls, const RibbonEventHandler& handler)
{
  CreateQuestionMenu(controls, handler, false, SurveyMenuTypes());
}

// The order of the items carries meaning elsewhere: index 0 is no feedback or no branching, and
// index 1 is feedback by question or branching on. OnRibbonCommand and SetFeedbackAndBranchingType
// both depend on it.
void CMainFrame::CreateFeedbackPanel(const RibbonEventHandler& handler, IRibbonTabPanels& panels)
{
  feedbackPanel_ = panels.AddPanel(T(L"IDS_RB_PANEL_FEEDBACK"), L"feedbackPanelId", -1);
  if (feedbackPanel_ == nullptr)
    return;
  feedbackPanel_->SetJustifyColumns(true);
  feedbackPanel_->SetCenterColumnVert(true);
  IRibbonPanelControls& controls = *feedbackPanel_->GetControls();
  const auto combo = [&](const wchar_t* id, const wchar_t* labelKey, const wchar_t* first, const wchar_t* second,
                         int selected) -> IRibbonControl* {
    libribbon::IRibbonComboBox* box = controls.AddComboBox(id, T(labelKey), false, 80);
    if (box == nullptr)
      return nullptr;
    box->AddItem(T(first));
    box->AddItem(T(second));
    // Selected before the handler is attached, so this first choice cannot reach OnRibbonCommand
    // while the second box is still missing.
    box->SelectItem(selected);
    box->AddEventHandler(handler, 0);
    box->Enable(false);
    return box;
  };
  feedbackCombo_ = combo(L"feedbackComboId", L"IDS_RB_LBL_FEEDBACK", L"IDS_RB_COMBO_FEEDBACK_ITEM1",
                         L"IDS_RB_COMBO_FEEDBACK_ITEM2", 1);
  controls.AddLabel(L"FeedbackSeparator", false);
  branchingCombo_ = combo(L"branchingComboId", L"IDS_RB_LBL_BRANCHING", L"IDS_RB_COMBO_BRANCHING_ITEM1",
                          L"IDS_RB_COMBO_BRANCHING_ITEM2", 0);
}

void CMainFrame::CreateFollowUsGroup(const RibbonEventHandler&, IRibbonTabPanels&) {}

void CMainFrame::CreateHelpAndSupportPanel(const RibbonEventHandler&, IRibbonTabPanels& panels)
{
  libribbon::IRibbonTabPanel* panel =
      panels.AddPanel(T(L"IDS_RB_PANEL_HELP_AND_SUPPORT"), L"helpAndSupportPanelId", -1);
  if (panel == nullptr)
    return;
  IRibbonPanelControls& controls = *panel->GetControls();
  // The page number is copied into the action because the action outlives this function; the
  // window handle is read at the click.
  const auto page = [this](unsigned id) -> Action {
    return [this, id] { OpenProductWebPage(id, window_ != nullptr ? window_->GetHandle() : nullptr); };
  };
  CreateActionButton(page(212), controls, L"knowledgeBaseBtnId", T(L"IDS_RB_BTN_KNOWLEDGE_BASE"), 2061, 2105, true,
                     false, L"", L"", -1);
  // Goes through the editor, unlike its neighbours, and so does nothing while there is none.
  CreateActionButton(EditorAction(&IEditQuizWnd::OnUpdate), controls, L"updateBtnId", T(L"IDS_RB_BTN_UPDATE"), 2041,
                     2103, true, false, L"", L"", -1);
  CreateActionButton(page(1023), controls, L"supportBtnId", T(L"IDS_RB_BTN_SUPPORT"), 2063, 2106, true, false, L"",
                     L"", -1);
}

void CMainFrame::CreateProductPanel(const RibbonEventHandler&, IRibbonTabPanels& panels)
{
  libribbon::IRibbonTabPanel* panel = panels.AddPanel(T(L"IDS_RB_PANEL_EXAMORA"), L"examoraPanelId", -1);
  if (panel == nullptr)
    return;
  IRibbonPanelControls& controls = *panel->GetControls();
  CreateActionButton(
      [this] { OpenProductWebPage(kGoToSitePage, window_ != nullptr ? window_->GetHandle() : nullptr); }, controls,
      L"gotoSiteBtnId", T(L"IDS_RB_BTN_GO_TO_SITE"), 2064, 2104, true, false, L"", L"", -1);
  CreateActionButton(EditorAction(&IEditQuizWnd::ShowAboutDialog), controls, L"aboutBtnId", T(L"IDS_RB_BTN_ABOUT"),
                     2026, 2102, true, false, L"", L"", -1);
}

// The single switch for export: it decides whether the menu entry is made and whether its state is
// updated.
bool CMainFrame::IsExportAvailable() { return true; }

// ---- Handlers ----

void CMainFrame::OnRibbonCommandRange(int commandId)
{
  // Clicks can be served only while both the ribbon and the manager exist, because the number is
  // first turned into a name and the name into a handler call.
  if (!ribbon_ || !manager_)
    return;
  try {
    const std::wstring name = manager_->GetControlName(commandId);
    if (!name.empty())
      ribbon_->InvokeCommand(name);
  } catch (...) {
    // A handler's failure ends with it; the toolkit's message loop goes on.
  }
}

// Serves two kinds of control. Plain commands are matched by identifier and end in one editor call
// or the options dialog, and an identifier without a match is ignored. The feedback and branching
// boxes are read as a pair and sent to the editor together.
void CMainFrame::OnRibbonCommand(IRibbonControl& control, RibbonControlEvent event)
{
  const std::wstring id = control.GetId();
  IEditQuizWnd* editor = Editor();
  // Any command dismisses the editor's open menu first, whichever control it came from.
  if (editor != nullptr)
    editor->HideCurrentMenu();
  if (id != L"feedbackComboId" && id != L"branchingComboId") {
    using Operation = void (IEditQuizWnd::*)();
    struct Route {
      const wchar_t* id;
      Operation operation;
    };
    static const Route routes[] = {
        {L"openBtnId", &IEditQuizWnd::CallOpenQuiz},         {L"saveasBtnId", &IEditQuizWnd::CallSaveQuizAs},
        {L"exportBtnId", &IEditQuizWnd::CallExport},         {L"saveBtnId", &IEditQuizWnd::CallSaveQuiz},
        {L"previewQuestionBtnId", &IEditQuizWnd::CallPreviewQuestion},
        {L"publishBtnId", &IEditQuizWnd::CallPublishQuiz},   {L"exitBtnId", &IEditQuizWnd::RequestClose},
        {L"closeBtnId", &IEditQuizWnd::CloseQuiz},           {L"importBtnId", &IEditQuizWnd::ImportQuiz},
    };
    if (id == L"newGradedBtnId" || id == L"newSurveyBtnId") {
      if (editor != nullptr)
        editor->CallNewQuiz(id == L"newGradedBtnId" ? L"graded" : L"survey");
      return;
    }
    // The options dialog belongs to the frame, so it opens even when there is no editor.
    if (id == L"optionsBtnId") {
      ShowOptionsDialog();
      return;
    }
    for (const Route& route : routes)
      if (id == route.id) {
        if (editor != nullptr)
          (editor->*route.operation)();
        return;
      }
    return;
  }
  // The boxes may raise other events as well; only a selection may change the quiz.
  if (event != libribbon::RibbonEventComboBoxSelect)
    return;
  auto* feedback = dynamic_cast<libribbon::IRibbonComboBox*>(feedbackCombo_);
  auto* branching = dynamic_cast<libribbon::IRibbonComboBox*>(branchingCombo_);
  if (feedback == nullptr || branching == nullptr)
    return;
  std::wstring feedbackMode = feedback->GetCurSel() != 0 ? L"question" : L"none";
  const bool branchingOn = branching->GetCurSel() == 1;
  std::wstring branchingValue;
  // Branching needs feedback by question, so the box just changed wins and the other one follows.
  // Choosing index 0 for feedback while branching is on sets branching to 0 and sends none and
  // false. Turning branching on while feedback is at 0 sets feedback to 1 and sends question and
  // true. Turning branching off leaves feedback as it is.
  if (&control == feedbackCombo_) {
    if (feedbackMode == L"none") {
      branching->SelectItem(0);
      branchingValue = L"false";
    } else {
      branchingValue = branchingOn ? L"true" : L"false";
    }
  } else if (branchingOn) {
    feedback->SelectItem(1);
    feedbackMode = L"question";
    branchingValue = L"true";
  } else {
    branchingValue = L"false";
  }
  if (editor != nullptr)
    editor->ChangeFeedbackAndBranchingType(feedbackMode, branchingValue);
}

// Finds the action by the control's identifier, so several controls can share one action. An
// unknown identifier or an empty action is ignored.
void CMainFrame::OnActionButton(IRibbonControl& control, RibbonControlEvent)
{
  const auto it = actions_.find(control.GetId());
  if (it != actions_.end() && it->second)
    it->second();
}

void CMainFrame::OnQuestionTypeButton(IRibbonControl& control, RibbonControlEvent)
{
  const auto it = questionCommands_.find(control.GetId());
  if (it != questionCommands_.end())
    AddQuestion(it->second);
}

void CMainFrame::AddQuestion(const std::wstring& command)
{
  if (IEditQuizWnd* editor = Editor())
    editor->AddNewQuestion(command);
}

// ---- Window events ----

void CMainFrame::SetMinimumSize(const EditorSize& size)
{
  // Stored even when there is no window yet, so that GetMinTrackSize can report it later.
  minimumWidth_ = size.cx;
  minimumHeight_ = size.cy;
  if (window_ == nullptr)
    return;
  const FrameRect rect = window_->GetWindowRect();
  if (rect.Width() >= minimumWidth_ && rect.Height() >= minimumHeight_)
    return;
  // Grows to the right and downwards from the fixed top-left corner and never shrinks a side. With
  // a minimum of 800 by 600, a window 700 wide and 650 high with its left edge at 100 gets its
  // right edge at 900 and keeps its height.
  FrameRect grown = rect;
  grown.right = rect.left + std::max(minimumWidth_, rect.Width());
  grown.bottom = rect.top + std::max(minimumHeight_, rect.Height());
  window_->MoveWindow(grown);
}

// A default EditorSize is returned as long as no minimum has been set.
EditorSize CMainFrame::GetMinTrackSize() const
{
  if (minimumWidth_ > 0 && minimumHeight_ != 0)
    return EditorSize{minimumWidth_, minimumHeight_};
  return EditorSize{};
}

// Uses the stored view directly, so gaining focus does not create one.
void CMainFrame::OnSetFocus()
{
  if (childView_)
    childView_->ActivateEditor();
}

void CMainFrame::OnActivate(bool active)
{
  if (active && childView_)
    childView_->ActivateEditor();
}

// Tells clicks inside the child area from clicks elsewhere in the frame. The edges count as
// inside: with a right edge of 500, x = 500 is inside and 501 is not.
void CMainFrame::OnParentNotify(bool buttonDown, int x, int y, const FrameRect& childRect)
{
  IEditQuizWnd* editor = Editor();
  if (editor == nullptr || !buttonDown)
    return;
  const bool inside = x >= childRect.left && x <= childRect.right && y >= childRect.top && y <= childRect.bottom;
  if (inside) {
    // The ribbon's pop-ups close; the editor movie's own menu is left alone.
    if (window_ != nullptr)
      window_->CloseRibbonPopups();
    return;
  }
  editor->HideCurrentMenu();
}

// Only passes the wish to close to the editor, as the exit command does. The window itself is
// closed in CloseFrame.
void CMainFrame::OnClose()
{
  if (IEditQuizWnd* editor = Editor())
    editor->RequestClose();
}

// The stored value is reduced to 0 or 1, and a missing one counts as 0. If the key cannot be
// opened the dialog still appears, with the box clear, but nothing is saved. Any result other than
// OK also leaves the registry alone.
void CMainFrame::ShowOptionsDialog()
{
  kmtutils::reg_key key;
  const bool opened = key.Create(kmtutils::HKEY_CURRENT_USER, GetSettingsKey(),
                                 kmtutils::KEY_READ | kmtutils::KEY_WRITE) == 0;
  int checkState = opened && key.GetDwordValue(kMakeBackupsValue, 0) != 0 ? 1 : 0;
  if (!optionsDialog_)
    return;
  const int result = optionsDialog_(window_ != nullptr ? window_->GetHandle() : nullptr, checkState);
  if (result == kIdOk && opened)
    key.SetDwordValue(checkState != 0 ? 1 : 0, kMakeBackupsValue);
}

// Does nothing before the ribbon has been created. The bar loads its state first, because
// InitQuickAccessToolbar then decides from that state which commands to show.
void CMainFrame::LoadRibbonState(const std::wstring& profileKey)
{
  if (!bar_)
    return;
  profileKey_ = profileKey;
  bar_->LoadState(profileKey);
  InitQuickAccessToolbar();
  // A restored list's copies take their sources' states.
  ribbon_->SyncQuickAccessCopies();
}

void CMainFrame::SaveRibbonState(const std::wstring& profileKey)
{
  if (bar_)
    bar_->SaveState(profileKey);
}

// Fills the quick-access list unless the ribbon has already restored one of its own. Numbers found
// in the bar are read as legacy ones and go through the name to the current number: 40005 becomes
// saveBtnId and then whatever the manager assigned to it. A number without a name, or a name
// without a control, is dropped.
void CMainFrame::InitQuickAccessToolbar()
{
  if (!ribbon_ || !manager_ || ribbon_->IsQuickAccessStateLoaded())
    return;
  libribbon::IRibbonBackend& bar = *ribbon_->GetMFCRibbonBarEx();
  const std::vector<int> saved = bar.GetQuickAccessCommands();
  std::vector<int> commands;
  // A loaded state with an empty list stays empty; the three defaults apply only when no state was
  // loaded and no commands were found.
  if (bar_->IsStateLoaded() || !saved.empty()) {
    for (const int legacy : saved) {
      const std::wstring name = GetLegacyControlName(legacy);
      if (name.empty())
        continue;
      if (const int id = manager_->FindId(name); id != 0)
        commands.push_back(id);
    }
  } else {
    for (const wchar_t* name : {L"newBtnId", L"openBtnId", L"saveBtnId"})
      commands.push_back(manager_->FindId(name));
  }
  bar.SetQuickAccessCommands(commands);
  // Copies of application-menu commands (Save) take their entries' states too.
  ribbon_->SyncQuickAccessCopies();
  ribbon_->ForceRecalcLayout();
}

// ---- Editor-driven state ----

bool CMainFrame::IsInQuickAccessToolbar(const std::vector<int>& ids, const std::wstring& identifier)
{
  // Zero means that the manager is missing or does not know the name, and it must not be searched
  // for as if it were a command.
  const int id = manager_ ? manager_->FindId(identifier) : 0;
  return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
}

// One synchronisation updates all the copies, so the first identifier found in the list is enough
// and the loop ends there. If none is in the list, the work is skipped.
void CMainFrame::RefreshQuickAccessCopies(std::initializer_list<const wchar_t*> identifiers)
{
  if (!ribbon_)
    return;
  const std::vector<int> ids = ribbon_->GetMFCRibbonBarEx()->GetQuickAccessCommands();
  for (const wchar_t* identifier : identifiers)
    if (IsInQuickAccessToolbar(ids, identifier)) {
      ribbon_->SyncQuickAccessCopies();
      return;
    }
}

// Ignored while no quiz is open, so a late clipboard change cannot enable the buttons of a closed
// quiz.
void CMainFrame::SetClipboardState(bool cut, bool copy, bool paste)
{
  IEditQuizWnd* editor = Editor();
  if (editor == nullptr || !editor->IsQuizOpen())
    return;
  EnableIf(cutBtn_, cut);
  EnableIf(copyBtn_, copy);
  EnableIf(pasteBtn_, paste);
  RefreshQuickAccessCopies({L"cutBtnId", L"copyBtnId", L"pasteBtnId"});
}

// Publish exists both on the tab and in the application menu, and the two must agree.
void CMainFrame::SetPublishEnabled(bool enable)
{
  EnableIf(publishBtn_, enable);
  EnableIf(menuPublishBtn_, enable);
  RefreshQuickAccessCopies({L"publishBtnId"});
}

void CMainFrame::SetSaveEnabled(bool enable)
{
  EnableIf(menuSaveBtn_, enable);
  RefreshQuickAccessCopies({L"saveBtnId"});
}

void CMainFrame::SetSaveAsPreviewEnabled(bool enable)
{
  EnableIf(menuSaveAsBtn_, enable);
  EnableIf(previewBtn_, enable);
  if (IsExportAvailable())
    EnableIf(menuExportBtn_, enable);
  RefreshQuickAccessCopies({L"saveasBtnId", L"previewBtnId", L"exportBtnId"});
}

void CMainFrame::SetSaveAndCloseEnabled(bool enable)
{
  EnableIf(saveAndCloseBtn_, enable);
  RefreshQuickAccessCopies({L"saveandcloseBtnId"});
}

void CMainFrame::SetTitle(const std::wstring& title)
{
  if (window_ != nullptr)
    window_->SetCaption(title);
}

void CMainFrame::CloseFrame(int)
{
  if (window_ == nullptr)
    return;
  // The window may be gone, and this object with it, once the close has run.
  std::shared_ptr<IChildView> view = childView_;
  // The view is destroyed only if the close went through. The local copy keeps it alive for that,
  // and no member is touched after the call.
  if (window_->RunFrameworkClose() && view)
    view->DestroyWindow();
}

void CMainFrame::SetDuplicateEnabled(bool enable)
{
  EnableIf(duplicateBtn_, enable);
  // Duplicating and the feedback settings are switched together; disabling also sets both boxes
  // back to their first item.
  EnableFeedbackAndBranching(enable);
  RefreshQuickAccessCopies({L"duplicateBtnId"});
}

// Null when the panel is missing or lacks the extended interface; attaching and detaching are then
// skipped.
libribbon::IRibbonTabPanelEx* CMainFrame::AddQuestionPanelEx() const
{
  return dynamic_cast<libribbon::IRibbonTabPanelEx*>(addQuestionPanel_);
}

// Rebuilds the add-question panel for one kind of quiz. A graded quiz shows the graded buttons,
// the separator and the survey menu; a survey shows the survey buttons, the separator and the
// graded menu. Both groups are detached first and the wanted one is attached again, so the order
// comes out the same whatever was shown before.
void CMainFrame::SetQuizType(bool graded)
{
  if (!ribbon_)
    return;
  libribbon::IRibbonTabPanelEx* panel = AddQuestionPanelEx();
  const auto detach = [panel](IRibbonControl* control) {
    if (control != nullptr && panel != nullptr)
      control->DetachFromPanel(panel);
  };
  const auto attach = [panel](IRibbonControl* control) {
    if (control != nullptr && panel != nullptr)
      control->AttachToPanel(panel);
  };
  const auto hideGraded = [&] {
    // The flag prevents detaching a group twice. The survey menu goes along with the graded
    // buttons because the two appear in the same layout.
    if (gradedKindsHidden_)
      return;
    gradedKindsHidden_ = true;
    ShowGradedQuestionButtons(false);
    detach(surveyMenuBtn_);
  };
  const auto hideSurvey = [&] {
    if (surveyKindsHidden_)
      return;
    surveyKindsHidden_ = true;
    ShowSurveyQuestionButtons(false);
    detach(gradedMenuBtn_);
  };

  ribbon_->ForceRecalcLayout();
  if (graded) {
    hideSurvey();
    hideGraded();
    ribbon_->ForceRecalcLayout();
    if (gradedKindsHidden_) {
      gradedKindsHidden_ = false;
      ShowGradedQuestionButtons(true);
      // The separator is taken off and put back so that it follows the buttons just attached, with
      // the menu after it.
      detach(addQuestionSeparator_);
      attach(addQuestionSeparator_);
      attach(surveyMenuBtn_);
    }
  } else {
    hideGraded();
    hideSurvey();
    ribbon_->ForceRecalcLayout();
    if (surveyKindsHidden_) {
      surveyKindsHidden_ = false;
      ShowSurveyQuestionButtons(true);
      detach(addQuestionSeparator_);
      attach(addQuestionSeparator_);
      attach(gradedMenuBtn_);
    }
  }
  ribbon_->ForceRecalcLayout();
  // Setting a type implies an open quiz, so this brings up the main tab and enables its question
  // and feedback controls.
  SetNoQuizState(false);
}

// Shows the editor's values as given, without the coupling that OnRibbonCommand applies to a
// user's choice. Any feedback other than none selects item 1, whereas branching needs the exact
// text true.
void CMainFrame::SetFeedbackAndBranchingType(const std::wstring& feedback, const std::wstring& branching)
{
  if (auto* box = dynamic_cast<libribbon::IRibbonComboBox*>(feedbackCombo_))
    box->SelectItem(feedback != L"none" ? 1 : 0);
  if (auto* box = dynamic_cast<libribbon::IRibbonComboBox*>(branchingCombo_))
    box->SelectItem(branching == L"true" ? 1 : 0);
}

// Covers the tools, question and feedback panels. The quiz and clipboard panels and the
// application menu keep the states their own setters gave them.
void CMainFrame::EnableAllControls(bool enable)
{
  EnablePanelControls(toolsPanel_, enable);
  EnablePanelControls(addQuestionPanel_, enable);
  EnablePanelControls(feedbackPanel_, enable);
  if (ribbon_)
    ribbon_->SyncQuickAccessCopies();
}

void CMainFrame::OnQuizClosed() { SetNoQuizState(true); }

void CMainFrame::RefreshRibbon()
{
  if (window_ != nullptr)
    window_->RefreshRibbonBar();
}

// Switches what depends merely on a quiz being open. Save, publish, preview and the clipboard
// buttons are left to their own setters, because they depend on more than that.
void CMainFrame::SetNoQuizState(bool noQuiz)
{
  if (!ribbon_)
    return;
  const bool open = !noQuiz;
  ribbon_->ShowTab(mainTab_, open);
  if (open) {
    // A minimised ribbon is opened out so that the activated tab can be seen.
    if (ribbon_->IsMinimized())
      ribbon_->ToggleMinimized();
    ribbon_->ActivateTab(mainTab_, false);
  }
  EnableIf(menuCloseBtn_, open);
  EnableIf(blankSlideBtn_, open);
  EnableIf(duplicateBtn_, open);
  EnablePanelControls(addQuestionPanel_, open);
  EnablePanelControls(feedbackPanel_, open);
  ribbon_->SyncQuickAccessCopies();
}

// Attaches or detaches in the order of the list, so the caller's order decides how the buttons
// follow one another. Null entries are skipped.
void CMainFrame::ShowButtons(const std::vector<IRibbonControl*>& buttons, bool show)
{
  libribbon::IRibbonTabPanelEx* panel = AddQuestionPanelEx();
  if (panel == nullptr)
    return;
  for (IRibbonControl* button : buttons) {
    if (button == nullptr)
      continue;
    if (!show) {
      button->DetachFromPanel(panel);
      continue;
    }
    // The bar keeps the permission with the placed element, so it is given again.
    button->AttachToPanel(panel);
    SetLargeAllowed(button, false);
  }
}

// Puts the list back in the order of the type table: the three named buttons, then the rest.
void CMainFrame::ShowGradedQuestionButtons(bool show)
{
  std::vector<IRibbonControl*> buttons{trueFalseBtn_, multChoiceBtn_, multResponseBtn_};
  buttons.insert(buttons.end(), moreGradedBtns_.begin(), moreGradedBtns_.end());
  ShowButtons(buttons, show);
}

void CMainFrame::ShowSurveyQuestionButtons(bool show)
{
  // Likert scale first, essay last, as the survey menu lists them.
  std::vector<IRibbonControl*> buttons{moreSurveyBtns_.empty() ? nullptr : moreSurveyBtns_.front(), yesNoBtn_,
                                       pickOneBtn_, pickManyBtn_};
  // Entry i lands at position i + 3, so entry 6 takes position 9. With 12 buttons the rotation
  // below turns positions 9, 10, 11 into 10, 11, 9; a list of another length keeps its order.
  for (std::size_t i = 1; i < moreSurveyBtns_.size(); ++i)
    buttons.push_back(moreSurveyBtns_[i]);
  // The survey buttons hold essay before the last two kinds; the menu's order puts it last.
  if (buttons.size() == 12)
    std::rotate(buttons.begin() + 9, buttons.begin() + 10, buttons.end());
  ShowButtons(buttons, show);
}

// Disabling also selects the first item in both boxes, which stands for no feedback and no
// branching. Enabling leaves the selection alone, and a missing box is skipped.
void CMainFrame::EnableFeedbackAndBranching(bool enable)
{
  auto* feedback = dynamic_cast<libribbon::IRibbonComboBox*>(feedbackCombo_);
  auto* branching = dynamic_cast<libribbon::IRibbonComboBox*>(branchingCombo_);
  for (libribbon::IRibbonComboBox* box : {feedback, branching}) {
    if (box == nullptr)
      continue;
    box->Enable(enable);
    if (!enable)
      box->SelectItem(0);
  }
}

// Goes through whatever the panel holds at the moment, so controls that SetQuizType has detached
// are not reached through it.
void CMainFrame::EnablePanelControls(libribbon::IRibbonTabPanel* panel, bool enable)
{
  if (panel == nullptr)
    return;
  IRibbonPanelControls& controls = *panel->GetControls();
  for (int i = 0; i < controls.GetCount(); ++i)
    if (IRibbonControl* control = controls.GetAt(static_cast<unsigned>(i)))
      control->Enable(enable);
}

}  // namespace mainframe
