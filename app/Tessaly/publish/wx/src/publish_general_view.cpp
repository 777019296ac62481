/*
 * Builds the general page of a publish dialog from wxWidgets controls and keeps it in step with a
 * controller. Controls are created from dialog-unit placements and registered by id in controls_,
 * through which the later methods reach them. User events run through the On... handlers to
 * setters and commands on controller_, while the page's Show, Enable, Check, Fill and Set methods
 * let the controller drive the display. Construction comes before InitializePage, which
 * translates, lays out and then lets the controller fill the page. CFilterEdit supplies the number
 * boxes, with a rules object judging typed, pasted and set text.
 */
#include "publish/publish_general_view.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <stdexcept>

#include <customcontrols/wx_colour.h>
#include <kmtutils/clipboard.h>
#include <kmtutils/paths.h>
#include <kmtutils/text.h>
#include <kmtutils/text_measure.h>
#include <libi18n/global_translator.h>
#include <pyxtal_commons/auto_translate_dlg.h>
#include <pyxtal_commons/tool_tips_view.h>
#include <ui/clipboard.h>
#include <ui/wx_window.h>
#include "dialog_places.h"

namespace publish {

// Sent to the parent's event handler on Enter and Escape. The event object is the box and the int
// is the code the rules give for that key.
wxDEFINE_EVENT(EVT_FILTER_EDIT_KEY, wxCommandEvent);

// --- CFilterEdit ---

CFilterEdit::CFilterEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxTextCtrl(parent, id, wxEmptyString, pos, size, wxTE_PROCESS_ENTER)
{
  // Typed characters, special keys and pastes arrive as separate events, so each path needs its
  // own check before the native control acts on it.
  Bind(wxEVT_CHAR, &CFilterEdit::OnChar, this);
  Bind(wxEVT_KEY_DOWN, &CFilterEdit::OnKeyDown, this);
  Bind(wxEVT_TEXT_PASTE, &CFilterEdit::OnPaste, this);
}

// Offers the text to the rules first. On refusal the box keeps its old content and the result is
// false; on success SetValue raises wxEVT_TEXT, so listeners hear of it as they would of typing.
bool CFilterEdit::SetFilteredText(const wxString& text)
{
  if (!rules_.AcceptSetText(ui::FromWx(text))) return false;
  SetValue(text);
  return true;
}

// The limit is held twice: the native maximum length stops further typing, while limit_ serves the
// caret check and cuts pasted text to size.
void CFilterEdit::SetLimit(int limit)
{
  limit_ = limit;
  SetMaxLength(unsigned(limit));
}

// Shared by the jump after a typed character and the jump on the Right arrow, so both follow the
// same rule about when a box counts as full.
bool CFilterEdit::CaretAtLimit() const
{
  return rules_.ShouldJump(std::size_t(GetInsertionPoint()), std::size_t(limit_));
}

void CFilterEdit::OnChar(wxKeyEvent& event)
{
  const wxChar ch = event.GetUnicodeKey();
  // Keys without a character, such as the arrows, are nothing to filter and go straight on to the
  // control.
  if (ch == WXK_NONE) {
    event.Skip();
    return;
  }
  // Returning without Skip is what drops a refused character, since the native control then never
  // sees it. The modifier flag lets the rules tell a shortcut such as Ctrl+C from typed text.
  if (!rules_.AcceptChar(wchar_t(ch), event.ControlDown() || event.AltDown(), ui::FromWx(GetValue()))) return;
  event.Skip();
  // Once the character is in, a full box hands the focus on.
  CallAfter([this] {
    // The call is deferred because the character is inserted only after this handler has returned;
    // until then the caret is still in its old place. Focus is checked again because it may have
    // moved in the meantime, and Navigate is meant only for the box being typed in.
    if (HasFocus() && CaretAtLimit()) Navigate();
  });
}

// Enter and Escape are reported to the parent and still skipped, so normal key handling goes on
// afterwards. Right in a full box moves to the next control instead and is consumed.
void CFilterEdit::OnKeyDown(wxKeyEvent& event)
{
  const int key = event.GetKeyCode();
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE) {
    wxCommandEvent notify(EVT_FILTER_EDIT_KEY, GetId());
    notify.SetEventObject(this);
    notify.SetInt(int(*CFilterEditRules::KeyNotification(key == WXK_ESCAPE ? CFilterEditRules::Key::Escape
                                                                           : CFilterEditRules::Key::Enter)));
    // ProcessEvent runs the parent's handler at once, before the key itself is passed on below.
    GetParent()->GetEventHandler()->ProcessEvent(notify);
  } else if (key == WXK_RIGHT && CaretAtLimit()) {
    Navigate();
    return;
  }
  event.Skip();
}

// Replaces the native paste altogether: the event is not skipped, so the text is inserted here,
// where it can be cut to the limit and judged as a whole. If the clipboard has no readable text,
// nothing changes.
void CFilterEdit::OnPaste(wxClipboardTextEvent&)
{
  kmtutils::CClipboard clipboard;
  clipboard.SetOwner(ui::ToHwnd(this));
  std::wstring pasted;
  if (!clipboard.IsFormatAvailable(ui::CF_TEXT) || !clipboard.ReadText(ui::CF_UNICODETEXT, pasted)) return;
  const std::wstring before = ui::FromWx(GetValue());
  long from = 0, to = 0;
  GetSelection(&from, &to);
  // Builds the text as the paste would leave it. With no selection, from equals to and the replace
  // is a plain insertion at the caret.
  std::wstring after = before;
  after.replace(std::size_t(from), std::size_t(to - from), pasted);
  // With a limit of 4, "12" in the box and "345" pasted at its end, the result "12345" is cut to
  // "1234". A limit of zero or less cuts nothing.
  if (limit_ > 0 && after.size() > std::size_t(limit_)) after.resize(std::size_t(limit_));
  // The rules see the text before and after, and return what the box is to hold. Getting the old
  // text back counts as a refusal, and so does a paste that makes no difference to the text.
  const std::wstring kept = rules_.AfterPaste(before, after);
  if (kept == before) {
    // Refused: the old text stays, the caret at its start.
    SetInsertionPoint(0);
    ShowPosition(0);
    return;
  }
  SetValue(ui::ToWx(kept));
  // The caret goes behind the pasted part but not past the end. In the example above from is 2 and
  // three characters were pasted, so 5 is brought back to 4.
  SetInsertionPoint(std::min<long>(from + long(pasted.size()), GetLastPosition()));
}

// --- CPublishGeneral ---

using namespace publish_views;

namespace {

// The boxes bound to OnText, which has a case for each of them; a new entry needs one too. The
// account box is left out because it is read-only and just displays.
const int kEditIds[] = {kGeneralQuizTitle, kGeneralFileName, kGeneralWidth, kGeneralHeight,
                        kGeneralFrameRate, kGeneralTags,     kGeneralDescription};

}  // namespace

CPublishGeneral::CPublishGeneral(wxWindow* parent, IPublishControllerGeneral& controller,
                                 const pyxtal_commons::IDlgTranslator* translator, int templateId)
    : wxPanel(parent, templateId), controller_(controller), translator_(translator), templateId_(templateId)
{
  // The controls come first, because SetView hands this page to the controller and the page's
  // methods look up their controls in controls_.
  CreateControls();
  controller_.SetView(this);
}

// Creates the controls and then binds the handlers, so that nothing raised during creation reaches
// the controller. Several rows are given the same place on purpose; the Show methods decide which
// of them is seen.
void CPublishGeneral::CreateControls()
{
  // Placements are in dialog units, which scale with the font, and are turned into pixels only
  // here.
  const auto at = [this](const Placement& p) { return ConvertDialogToPixels(wxPoint(p.x, p.y)); };
  const auto size = [this](const Placement& p) { return ConvertDialogToPixels(wxSize(p.w, p.h)); };
  const auto label = [&](int id, const char* text, const Placement& p) {
    // Labels and group boxes get their id through WxId, whereas the controls that raise events
    // below keep the plain id. The handlers compare event.GetId() with the plain constants, so
    // changing the id of an input control would make its events fall through to the default case.
    controls_[id] = new wxStaticText(this, WxId(id), wxString::FromUTF8(text), at(p), size(p));
  };
  const auto group = [&](int id, const char* text, const Placement& p) {
    controls_[id] = new wxStaticBox(this, WxId(id), wxString::FromUTF8(text), at(p), size(p));
  };
  const auto check = [&](int id, const char* text, const Placement& p) {
    controls_[id] = new wxCheckBox(this, id, wxString::FromUTF8(text), at(p), size(p));
  };
  const auto radio = [&](int id, const char* text, const Placement& p, bool first) {
    // wxRB_GROUP on the first button opens a new group and the buttons created after it join that
    // group. Creation order therefore decides which radio buttons exclude each other: the three
    // destinations form one group, HTML and XHTML another.
    controls_[id] = new wxRadioButton(this, id, wxString::FromUTF8(text), at(p), size(p), first ? wxRB_GROUP : 0);
  };
  const auto button = [&](int id, const char* text, const Placement& p) {
    controls_[id] = new wxButton(this, id, wxString::FromUTF8(text), at(p), size(p));
  };
  const auto edit = [&](int id, const Placement& p, long style, int limit) {
    auto* box = new wxTextCtrl(this, id, wxEmptyString, at(p), size(p), style);
    // A limit of 0 means that the control's own default length stays in force.
    if (limit > 0) box->SetMaxLength(unsigned(limit));
    controls_[id] = box;
  };
  const auto combo = [&](int id, const Placement& p) {
    auto* box = new wxComboBox(this, id, wxEmptyString, at(p), size(p), 0, nullptr, wxCB_DROPDOWN);
    box->SetMaxLength(kGeneralTextLimit);
    controls_[id] = box;
  };
  const auto digits = [&](int id, const Placement& p, int limit) {
    auto* box = new CFilterEdit(this, id, at(p), size(p));
    box->SetLimit(limit);
    // The rules are reset before the options and the allowed set go in, so each number box starts
    // from the same state and accepts digits only.
    box->Rules().Reset();
    box->Rules().SetOptions(kFilterAllowedSet);
    box->Rules().SetAllowedSet(L"1234567890");
    controls_[id] = box;
    return box;
  };

  // This label is never looked up again, so it gets no id of its own and no entry in controls_.
  new wxStaticText(this, wxID_ANY, "Quiz title:", at({7, 9, 50, 8}), size({7, 9, 50, 8}));
  edit(kGeneralQuizTitle, {60, 7, 233, 12}, 0, kGeneralTextLimit);

  group(kGeneralDestinationGroup, "Destination", {7, 24, 286, 82});
  radio(kGeneralMyComputer, "My computer", {14, 36, 66, 10}, true);
  radio(kGeneralFtpRadio, "FTP", {84, 36, 66, 10}, false);
  radio(kGeneralMailRadio, "E-mail recipient", {154, 36, 90, 10}, false);
  label(kGeneralDestinationLabel, "", {14, 52, 58, 8});
  // The folder, FTP and mail boxes share one place, as do the browse and accounts buttons. Just
  // the row for the chosen destination should be visible at a time.
  combo(kGeneralFolderCombo, {74, 50, 160, 12});
  button(kGeneralBrowseButton, "Browse\u2026", {238, 49, 50, 14});
  controls_[kGeneralFtpCombo] = new wxChoice(this, kGeneralFtpCombo, at({74, 50, 160, 12}), size({74, 50, 160, 12}));
  button(kGeneralFtpAccountsButton, "FTP accounts\u2026", {238, 49, 50, 14});
  combo(kGeneralMailCombo, {74, 50, 160, 12});
  label(kGeneralFileNameLabel, "File name:", {14, 70, 58, 8});
  fileName_ = new customcontrols::CFilteredEditView(this, kGeneralFileName, wxEmptyString, at({74, 68, 160, 12}),
                                                    size({74, 68, 160, 12}));
  // These are the characters that Windows does not allow in a file name.
  fileName_->SetForbiddenChars(L"<>|?*\\/:\"");
  fileName_->SetMaxLength(kGeneralFileNameLimit);
  controls_[kGeneralFileName] = fileName_;

  // The tags, description and account rows lie over the destination rows above. ShowWebFields and
  // ShowOnlineFields switch between the two sets.
  label(kGeneralTagsLabel, "Tags:", {14, 36, 58, 8});
  edit(kGeneralTags, {74, 34, 214, 12}, 0, 0);
  label(kGeneralDescriptionLabel, "Description:", {14, 52, 58, 8});
  edit(kGeneralDescription, {74, 50, 214, 24}, wxTE_MULTILINE, 0);
  label(kGeneralAccountLabel, "Account:", {14, 80, 58, 8});
  edit(kGeneralAccount, {74, 78, 160, 12}, wxTE_READONLY, 0);
  button(kGeneralChangeAccount, "Change\u2026", {238, 77, 50, 14});

  group(kGeneralOutputGroup, "Output", {7, 110, 140, 70});
  check(kGeneralGenerateHtml, "Generate HTML", {14, 122, 120, 10});
  radio(kGeneralHtml, "HTML", {24, 136, 50, 10}, true);
  radio(kGeneralXhtml, "XHTML", {80, 136, 50, 10}, false);
  check(kGeneralGenerateExe, "Generate EXE", {14, 150, 120, 10});
  check(kGeneralZipFiles, "Zip output", {14, 164, 120, 10});

  group(kGeneralMovieGroup, "Flash movie properties", {153, 110, 140, 100});
  label(kGeneralWidthLabel, "Width:", {160, 122, 45, 8});
  width_ = digits(kGeneralWidth, {208, 120, 30, 12}, kGeneralSizeLimit);
  label(kGeneralWidthUnit, "pixels", {242, 122, 40, 8});
  label(kGeneralHeightLabel, "Height:", {160, 138, 45, 8});
  height_ = digits(kGeneralHeight, {208, 136, 30, 12}, kGeneralSizeLimit);
  label(kGeneralHeightUnit, "pixels", {242, 138, 40, 8});
  label(kGeneralFrameRateLabel, "Frame rate:", {160, 154, 45, 8});
  frameRate_ = digits(kGeneralFrameRate, {208, 152, 30, 12}, kGeneralFrameRateLimit);
  check(kGeneralAutoSize, "Auto size", {160, 170, 120, 10});
  label(kGeneralFlashVersionLabel, "Flash version:", {160, 186, 45, 8});
  controls_[kGeneralFlashVersion] =
      new wxChoice(this, kGeneralFlashVersion, at({208, 184, 80, 12}), size({208, 184, 80, 12}));

  label(kGeneralBackgroundLabel, "Background:", {7, 188, 50, 8});
  swatch_ = new pyxtal_commons::CPyxtalPicture(this, kGeneralSwatch, at({60, 186, 30, 12}), size({60, 186, 30, 12}));
  // Creates the bitmap that ShowBackgroundColor paints on; that method does nothing while the
  // canvas is not valid.
  swatch_->RecreateCanvas();
  controls_[kGeneralSwatch] = swatch_;
  check(kGeneralCorrectAnswers, "Show correct answers and quiz details", {7, 204, 286, 10});
  SetClientSize(ConvertDialogToPixels(wxSize(300, 220)));

  for (int id : kEditIds) controls_[id]->Bind(wxEVT_TEXT, &CPublishGeneral::OnText, this);
  for (int id : {kGeneralFolderCombo, kGeneralMailCombo}) {
    // Typing raises wxEVT_TEXT and picking from the list raises wxEVT_COMBOBOX, so both lead to
    // OnCombo, where the same setter stores the text either way.
    controls_[id]->Bind(wxEVT_TEXT, &CPublishGeneral::OnCombo, this);
    controls_[id]->Bind(wxEVT_COMBOBOX, &CPublishGeneral::OnCombo, this);
    controls_[id]->Bind(wxEVT_COMBOBOX_DROPDOWN, &CPublishGeneral::OnComboDropDown, this);
  }
  for (int id : {kGeneralFtpCombo, kGeneralFlashVersion}) controls_[id]->Bind(wxEVT_CHOICE, &CPublishGeneral::OnCombo, this);
  for (int id : {kGeneralMyComputer, kGeneralFtpRadio, kGeneralMailRadio, kGeneralHtml, kGeneralXhtml})
    controls_[id]->Bind(wxEVT_RADIOBUTTON, &CPublishGeneral::OnRadio, this);
  for (int id : {kGeneralGenerateHtml, kGeneralGenerateExe, kGeneralZipFiles, kGeneralCorrectAnswers, kGeneralAutoSize})
    controls_[id]->Bind(wxEVT_CHECKBOX, &CPublishGeneral::OnCheck, this);
  for (int id : {kGeneralBrowseButton, kGeneralFtpAccountsButton, kGeneralChangeAccount})
    controls_[id]->Bind(wxEVT_BUTTON, &CPublishGeneral::OnButton, this);
  swatch_->Bind(wxEVT_LEFT_UP, &CPublishGeneral::OnSwatchClick, this);
  // The tags box needs both focus events because its hint text has to give way when the user
  // enters and may come back when the user leaves.
  controls_[kGeneralTags]->Bind(wxEVT_SET_FOCUS, &CPublishGeneral::OnTagsFocus, this);
  controls_[kGeneralTags]->Bind(wxEVT_KILL_FOCUS, &CPublishGeneral::OnTagsKillFocus, this);
}

// The order matters: translation changes the button texts that LayOutButtons measures, and the
// controller fills the page last, when texts and sizes are settled.
void CPublishGeneral::InitializePage()
{
  pyxtal_commons::TranslateDialog(translator_, this);
  LayOutButtons();
  pyxtal_commons::AddToolTipsFromStrings(this, templateId_);
  controller_.Initialize();
}

// Gives the browse and accounts buttons one common width that fits the longer of their texts, and
// lets the boxes to their left take up or give back the difference.
void CPublishGeneral::LayOutButtons()
{
  wxWindow* browse = controls_[kGeneralBrowseButton];
  wxWindow* accounts = controls_[kGeneralFtpAccountsButton];
  // Without text measurement (no display) the template's layout stays.
  if (kmtutils::GetTextWidth(ui::ToHwnd(browse), L"") <= 0 || kmtutils::GetTextWidth(ui::ToHwnd(accounts), L"") <= 0)
    return;
  const int padding = ConvertDialogToPixels(wxSize(8, 0)).x;
  // Both buttons occupy the same place, so the larger of the two widths is used; the row then
  // looks the same whichever button is shown.
  const int fit = std::max(kmtutils::GetTextFitWidth(ui::ToHwnd(browse), padding),
                           kmtutils::GetTextFitWidth(ui::ToHwnd(accounts), padding));
  const wxRect old = browse->GetRect();
  // Positive when the buttons get narrower and negative when they need more room, in which case
  // the boxes shrink.
  const int change = old.width - fit;
  // Keeps the right edge where it was. GetRight is the last pixel inside, hence the + 1: a button
  // at x 400 with width 90 ends at 489, and for a fit of 70 the new x is 490 - 70 = 420, which
  // ends at 489 again. The boxes then grow by 20.
  const wxRect fitted(old.GetRight() + 1 - fit, old.y, fit, old.height);
  browse->SetSize(fitted);
  accounts->SetSize(fitted);
  // The file name box has no button beside it but is resized too, so that it stays flush with the
  // row above. The mail box keeps its width, since its row has no button.
  for (int id : {kGeneralFolderCombo, kGeneralFtpCombo, kGeneralFileName}) {
    wxWindow* box = controls_[id];
    box->SetSize(box->GetSize().x + change, box->GetSize().y);
  }
}

// Looks up with find, so an unknown id gives null and adds no entry to the map.
wxWindow* CPublishGeneral::GetControlWindow(int id) const
{
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

// Each id has to be one that CreateControls registered, here as in Enable, Check and Focus.
// operator[] would otherwise add an empty entry, and the call would go through a null pointer.
void CPublishGeneral::Show(std::span<const int> ids, bool show)
{
  for (int id : ids) controls_[id]->Show(show);
}

void CPublishGeneral::Enable(std::initializer_list<int> ids, bool enable)
{
  for (int id : ids) controls_[id]->Enable(enable);
}

// Works for check boxes and radio buttons alike by trying both casts; for another kind of control
// it does nothing. SetValue on either raises no event, so the controller is not called back.
void CPublishGeneral::Check(int id, bool check)
{
  if (auto* box = dynamic_cast<wxCheckBox*>(controls_[id])) box->SetValue(check);
  if (auto* radio = dynamic_cast<wxRadioButton*>(controls_[id])) radio->SetValue(check);
}

void CPublishGeneral::Focus(int id) { controls_[id]->SetFocus(); }

// SetValue on an editable combo box raises wxEVT_TEXT, so the text also travels back through
// OnCombo to the controller's SetOutputFolder.
void CPublishGeneral::SetOutputFolderText(const std::wstring& text)
{
  static_cast<wxComboBox*>(controls_[kGeneralFolderCombo])->SetValue(ui::ToWx(text));
}

// The numbers match those OnRadio sends: 1 for FTP, 2 for mail, and my computer for 0 or any other
// value. Setting one button clears the others in its group.
void CPublishGeneral::SelectWebType(int kind)
{
  Check(kind == 1 ? kGeneralFtpRadio : kind == 2 ? kGeneralMailRadio : kGeneralMyComputer, true);
}

// Selects the first account and disables the list when there is none. SetSelection raises no
// event, so the controller is not told about the preselected entry.
void CPublishGeneral::FillFtpAccounts(const std::vector<std::wstring>& texts)
{
  auto* choice = static_cast<wxChoice*>(controls_[kGeneralFtpCombo]);
  choice->Clear();
  for (const std::wstring& text : texts) choice->Append(ui::ToWx(text));
  if (!texts.empty()) choice->SetSelection(0);
  choice->Enable(!texts.empty());
}

namespace {

// Replaces the entries and shows the first one in the text field; an empty list is left with no
// selection.
void FillCombo(wxComboBox* combo, const std::vector<std::wstring>& texts)
{
  combo->Clear();
  for (const std::wstring& text : texts) combo->Append(ui::ToWx(text));
  if (!texts.empty()) combo->SetSelection(0);
}

}  // namespace

void CPublishGeneral::FillRecentFolders(const std::vector<std::wstring>& texts)
{
  FillCombo(static_cast<wxComboBox*>(controls_[kGeneralFolderCombo]), texts);
}

void CPublishGeneral::FillMailRecipients(const std::vector<std::wstring>& texts)
{
  FillCombo(static_cast<wxComboBox*>(controls_[kGeneralMailCombo]), texts);
}

void CPublishGeneral::SetDestinationLabel(const std::wstring& text) { controls_[kGeneralDestinationLabel]->SetLabel(ui::ToWx(text)); }
void CPublishGeneral::ShowFolderRow(bool show) { Show({kGeneralFolderCombo, kGeneralBrowseButton}, show); }
void CPublishGeneral::ShowFtpRow(bool show) { Show({kGeneralFtpCombo, kGeneralFtpAccountsButton}, show); }
void CPublishGeneral::ShowMailRow(bool show) { Show({kGeneralMailCombo}, show); }

// Showing turns on three rows that lie on top of each other, so the row methods have to follow
// with the one that fits the destination. Hiding needs no such step.
void CPublishGeneral::ShowWebFields(bool show)
{
  ShowFolderRow(show);
  ShowFtpRow(show);
  ShowMailRow(show);
  Show(kWebFieldControls, show);
}

void CPublishGeneral::ShowOnlineFields(bool show)
{
  Show(kOnlineFieldControls, show);
}

// The name is made valid before it reaches the box, because text set from code may hold characters
// a user could not type there.
void CPublishGeneral::SetFileName(const std::wstring& text) { fileName_->SetValue(ui::ToWx(kmtutils::MakeValidFileName(text))); }
void CPublishGeneral::SetQuizTitle(const std::wstring& text) { static_cast<wxTextCtrl*>(controls_[kGeneralQuizTitle])->SetValue(ui::ToWx(text)); }
void CPublishGeneral::EnableFileName(bool enable) { Enable({kGeneralFileName, kGeneralFileNameLabel}, enable); }
void CPublishGeneral::SetAccountText(const std::wstring& text) { static_cast<wxTextCtrl*>(controls_[kGeneralAccount])->ChangeValue(ui::ToWx(text)); }

// Single way of writing to the tags box from code. The hint object has to be told of the new state
// first, because StoreChange then decides whether the text is real tags or just the hint, which
// must not be stored.
void CPublishGeneral::WriteTagsBox(const std::wstring& text)
{
  // Written without the box's own change event: whether the text is stored is the hint's call.
  static_cast<wxTextCtrl*>(controls_[kGeneralTags])->ChangeValue(ui::ToWx(text));
  if (tagsHint_.StoreChange()) controller_.SetTags(text);
  UpdateTagsColour();
}

// Looks at the controller's stored tags and not at the box, whose text may be the hint.
// wxNullColour brings back the control's default colour.
void CPublishGeneral::UpdateTagsColour()
{
  wxWindow* tags = controls_[kGeneralTags];
  tags->SetForegroundColour(tagsHint_.UseHintColour(controller_.AreTagsEmpty()) ? customcontrols::ColourOfColorref(kTagsHintColor)
                                                                                 : wxNullColour);
  tags->Refresh();
}

void CPublishGeneral::SetTags(const std::wstring& text)
{
  WriteTagsBox(tagsHint_.OnSetTags(text, libi18n::TranslateString(L"IDC_TYPE_TAGS_TVO")));
}

// The hint object returns a text only if the box has to change. The event is skipped because the
// native control needs it to handle the focus and caret itself.
void CPublishGeneral::OnTagsFocus(wxFocusEvent& event)
{
  if (const auto text = tagsHint_.OnSetFocus(controller_.AreTagsEmpty())) WriteTagsBox(*text);
  UpdateTagsColour();
  event.Skip();
}

// The counterpart of OnTagsFocus: the translated hint is passed along so it can return to a box
// left without tags.
void CPublishGeneral::OnTagsKillFocus(wxFocusEvent& event)
{
  if (const auto text = tagsHint_.OnKillFocus(controller_.AreTagsEmpty(), libi18n::TranslateString(L"IDC_TYPE_TAGS_TVO")))
    WriteTagsBox(*text);
  UpdateTagsColour();
  event.Skip();
}

void CPublishGeneral::SetDescription(const std::wstring& text) { static_cast<wxTextCtrl*>(controls_[kGeneralDescription])->SetValue(ui::ToWx(text)); }
void CPublishGeneral::CheckGenerateHtml(bool check) { Check(kGeneralGenerateHtml, check); }
void CPublishGeneral::SelectXhtml(bool xhtml) { Check(xhtml ? kGeneralXhtml : kGeneralHtml, true); }
void CPublishGeneral::CheckGenerateExe(bool check) { Check(kGeneralGenerateExe, check); }
void CPublishGeneral::CheckZipFiles(bool check) { Check(kGeneralZipFiles, check); }
void CPublishGeneral::EnableGenerateHtml(bool enable) { Enable({kGeneralGenerateHtml}, enable); }
void CPublishGeneral::EnableHtmlKind(bool enable) { Enable({kGeneralHtml, kGeneralXhtml}, enable); }
void CPublishGeneral::EnableGenerateExe(bool enable) { Enable({kGeneralGenerateExe}, enable); }
void CPublishGeneral::EnableZipFiles(bool enable) { Enable({kGeneralZipFiles}, enable); }
void CPublishGeneral::EnableAutoSize(bool enable) { Enable({kGeneralAutoSize}, enable); }

// Fills the swatch's bitmap with one colour and redraws the control.
void CPublishGeneral::ShowBackgroundColor(std::uint32_t color)
{
  wxBitmap& canvas = swatch_->GetCanvas();
  if (!canvas.IsOk()) return;
  wxMemoryDC dc(canvas);
  dc.SetBackground(wxBrush(customcontrols::ColourOfColorref(color)));
  dc.Clear();
  // The bitmap has to leave the memory DC before the control paints it, since a bitmap still
  // selected into one DC cannot be relied on in another.
  dc.SelectObject(wxNullBitmap);
  swatch_->Refresh();
}

// The number boxes are filled through their rules, and a refused number leaves the old one
// standing without notice. An accepted one raises wxEVT_TEXT and comes back to the controller
// through OnText.
void CPublishGeneral::SetMovieWidth(int width) { width_->SetFilteredText(wxString::Format("%d", width)); }
void CPublishGeneral::SetMovieHeight(int height) { height_->SetFilteredText(wxString::Format("%d", height)); }
void CPublishGeneral::CheckAutoSize(bool check) { Check(kGeneralAutoSize, check); }
void CPublishGeneral::SetFrameRate(int frameRate) { frameRate_->SetFilteredText(wxString::Format("%d", frameRate)); }
void CPublishGeneral::FocusMovieWidth() { Focus(kGeneralWidth); }
void CPublishGeneral::FocusMovieHeight() { Focus(kGeneralHeight); }
void CPublishGeneral::FocusFrameRate() { Focus(kGeneralFrameRate); }
void CPublishGeneral::FocusFileName() { Focus(kGeneralFileName); }
void CPublishGeneral::FocusOutputFolder() { Focus(kGeneralFolderCombo); }
void CPublishGeneral::FocusFtpAccounts() { Focus(kGeneralFtpAccountsButton); }

void CPublishGeneral::FillFlashVersions(const std::vector<std::wstring>& texts)
{
  auto* choice = static_cast<wxChoice*>(controls_[kGeneralFlashVersion]);
  choice->Clear();
  for (const std::wstring& text : texts) choice->Append(ui::ToWx(text));
  if (!texts.empty()) choice->SetSelection(0);
}

// Throws std::range_error for an index outside the list. With three versions, 2 is accepted and 3
// throws; with an empty list every index throws, so FillFlashVersions has to run first.
void CPublishGeneral::SelectFlashVersion(int index)
{
  auto* choice = static_cast<wxChoice*>(controls_[kGeneralFlashVersion]);
  // The negative test comes first, so that the cast to unsigned only ever sees values it keeps
  // unchanged.
  if (index < 0 || unsigned(index) >= choice->GetCount())
    throw std::range_error("flash version index is greater than count of available versions");
  choice->SetSelection(index);
}

ui::HWND CPublishGeneral::GetPageWindow() { return ui::ToHwnd(this); }
void CPublishGeneral::ShowCorrectAnswersBox(bool show) { Show({kGeneralCorrectAnswers}, show); }
void CPublishGeneral::EnableCorrectAnswersBox(bool enable) { Enable({kGeneralCorrectAnswers}, enable); }
void CPublishGeneral::CheckCorrectAnswersBox(bool check) { Check(kGeneralCorrectAnswers, check); }

// With withFirst false the my computer button keeps whatever visibility it has; it is not hidden.
void CPublishGeneral::ShowWebTypeButtons(bool show, bool withFirst)
{
  Show({kGeneralFtpRadio, kGeneralMailRadio}, show);
  if (withFirst) Show({kGeneralMyComputer}, show);
}

// The background row either goes with the output options or takes the opposite state. With show
// false and backgroundFollows false, the options disappear and the background row appears.
void CPublishGeneral::ShowOutputOptions(bool show, bool backgroundFollows)
{
  Show(kOutputOptionControls, show);
  Show({kGeneralBackgroundLabel, kGeneralSwatch}, backgroundFollows ? show : !show);
}

// --- What the page forwards ---

void CPublishGeneral::OnText(wxCommandEvent& event)
{
  const std::wstring text = ui::FromWx(event.GetString());
  switch (event.GetId()) {
  case kGeneralQuizTitle:
    controller_.SetQuizTitle(text);
    break;
  case kGeneralFileName:
    controller_.SetFileName(text);
    break;
  case kGeneralWidth:
    controller_.SetMovieWidth(kmtutils::ToInt(text));
    break;
  case kGeneralHeight:
    controller_.SetMovieHeight(kmtutils::ToInt(text));
    break;
  case kGeneralFrameRate:
    controller_.SetFrameRate(kmtutils::ToInt(text));
    break;
  case kGeneralTags:
    // While the box shows the hint, its text must not be stored as tags. The colour is brought up
    // to date either way, since the stored tags may have just become empty or stopped being so.
    if (tagsHint_.StoreChange()) controller_.SetTags(text);
    UpdateTagsColour();
    break;
  case kGeneralDescription:
    controller_.SetDescription(text);
    break;
  default:
    break;
  }
}

void CPublishGeneral::OnCombo(wxCommandEvent& event)
{
  switch (event.GetId()) {
  case kGeneralFolderCombo:
    controller_.SetOutputFolder(ui::FromWx(event.GetString()));
    break;
  case kGeneralMailCombo:
    controller_.SetMailRecipient(ui::FromWx(event.GetString()));
    break;
  case kGeneralFtpCombo:
    controller_.SelectFtpAccount(event.GetSelection());
    break;
  case kGeneralFlashVersion:
    controller_.SetFlashVersionIndex(event.GetSelection());
    break;
  default:
    break;
  }
}

void CPublishGeneral::OnComboDropDown(wxCommandEvent& event)
{
  // No empty list stays open.
  auto* combo = static_cast<wxComboBox*>(controls_[event.GetId()]);
  // The list is still opening while this event runs, so closing it is put off until afterwards.
  // The call is queued on the combo itself and is dropped with it if the combo is destroyed first.
  if (combo->GetCount() == 0) combo->CallAfter([combo] { combo->Dismiss(); });
}

// The three destinations send the same numbers that SelectWebType takes. The default case serves
// the HTML and XHTML pair, the only other buttons bound here.
void CPublishGeneral::OnRadio(wxCommandEvent& event)
{
  switch (event.GetId()) {
  case kGeneralMyComputer:
    controller_.SetWebType(0);
    break;
  case kGeneralFtpRadio:
    controller_.SetWebType(1);
    break;
  case kGeneralMailRadio:
    controller_.SetWebType(2);
    break;
  default:
    controller_.SetXhtml(event.GetId() == kGeneralXhtml);
    break;
  }
}

void CPublishGeneral::OnCheck(wxCommandEvent& event)
{
  const bool ticked = event.IsChecked();
  switch (event.GetId()) {
  case kGeneralGenerateHtml:
    controller_.SetGenerateHtml(ticked);
    break;
  case kGeneralGenerateExe:
    controller_.SetGenerateExe(ticked);
    break;
  case kGeneralZipFiles:
    controller_.SetZipFiles(ticked);
    break;
  case kGeneralCorrectAnswers:
    controller_.SetShowCorrectAnswers(ticked);
    break;
  case kGeneralAutoSize:
    controller_.SetAutoSize(ticked);
    break;
  default:
    break;
  }
}

void CPublishGeneral::OnButton(wxCommandEvent& event)
{
  switch (event.GetId()) {
  case kGeneralBrowseButton:
    controller_.BrowseOutputFolder();
    break;
  case kGeneralFtpAccountsButton:
    controller_.EditFtpAccounts();
    break;
  case kGeneralChangeAccount:
    controller_.ChangeOnlineAccount();
    break;
  default:
    break;
  }
}

// The picture is no button and so has no click event of its own; releasing the left mouse button
// over it stands in for one.
void CPublishGeneral::OnSwatchClick(wxMouseEvent& event)
{
  controller_.ChooseBackgroundColor();
  event.Skip();
}

}  // namespace publish
