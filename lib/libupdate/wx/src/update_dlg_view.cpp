/*
 * Builds the update dialog and the preferences dialog in wxWidgets and joins each to its rules
 * object. A constructor creates the controls, files them under their dialog ids and attaches the
 * view to the rules as its last step; the destructor detaches it. Events travel to the rules as
 * dialog ids or list indexes, and the rules answer by calling the view's methods. In the update
 * dialog, changes of text or visibility also queue one fitting of the layout, which compares the
 * present state with the template's places saved at construction.
 */
#include "libupdate/update_dlg_view.h"

#include <algorithm>

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <customcontrols/resource_picture.h>
#include <kmtutils/desktop_opener.h>
#include <kmtutils/file_data.h>
#include <kmtutils/text.h>
#include <ui/wx_window.h>

namespace libupdate {
namespace {

const wxColour kEmphasisColour(0, 51, 153);
const wxColour kNoUpdateColour(127, 127, 127);

// Right and bottom lie one past the last pixel: x 10 with width 50 gives right 60, while
// wxRect::GetRight() of the same rectangle is 59.
customcontrols::Rect ToRect(const wxRect& rect)
{
  return customcontrols::Rect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

wxRect ToWxRect(const customcontrols::Rect& rect) { return wxRect(rect.left, rect.top, rect.Width(), rect.Height()); }

// A control's place in dialog units, as the dialog's resource gives it.
struct Placement {
  // The dialog's own id; it goes through ToWxWindowId when the control is created.
  int id;
  int x, y, w, h;
};

// The window keeps the icon it has when no icon is given, when the resource is not named by a
// number, or when its picture does not load.
void SetIconsFrom(wxTopLevelWindow* window, const std::optional<kmtutils::ResourceName>& icon)
{
  if (!icon || !icon->GetNumber()) return;
  const wxBitmap picture = customcontrols::LoadResourcePicture(*icon->GetNumber());
  if (!picture.IsOk()) return;
  wxIcon wxicon;
  wxicon.CopyFromBitmap(picture);
  window->SetIcon(wxicon);
}

}  // namespace

// 35013 becomes 15013, for example. Code that searches for a window by id has to convert the id in
// the same way. The ids 1 and 2 become the toolkit's OK and Cancel because its default handling of
// dialog buttons goes by those two.
int ToWxWindowId(int id)
{
  if (id == 1) return wxID_OK;
  if (id == 2) return wxID_CANCEL;
  // The toolkit takes ids below 32767 and keeps 4999-5999 for its own.
  return id >= 30000 ? id - 20000 : id;
}

wxFont GetDialogFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

wxFont GetEmphasisFont()
{
  // Changing this copy leaves the desktop's font alone, as wxFont separates its shared data on a
  // write.
  wxFont font = GetDialogFont();
  font.SetWeight(wxFONTWEIGHT_MEDIUM);
  font.SetStyle(wxFONTSTYLE_NORMAL);
  // The size is a double, so the fraction survives: 11 points become 15.4.
  font.SetFractionalPointSize(font.GetFractionalPointSize() * 14 / 10);
  return font;
}

// --- Controls by id ---

wxWindow* CDialogControls::Get(int id) const
{
  // Uses find, since operator[] would add a null entry for each unknown id asked for.
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

std::wstring CDialogControls::GetText(int id) const
{
  const wxWindow* control = Get(id);
  return control != nullptr ? ui::FromWx(control->GetLabel()) : std::wstring();
}

void CDialogControls::SetText(int id, const std::wstring& text)
{
  if (wxWindow* control = Get(id)) control->SetLabel(ui::ToWx(text));
}

customcontrols::Rect CDialogControls::GetRect(int id) const
{
  const wxWindow* control = Get(id);
  return control != nullptr ? ToRect(control->GetRect()) : customcontrols::Rect{};
}

void CDialogControls::Move(int id, const customcontrols::Rect& rect)
{
  if (wxWindow* control = Get(id)) control->SetSize(ToWxRect(rect));
}

int CDialogControls::GetTextWidth(int id, const std::wstring& text) const
{
  const wxWindow* control = Get(id);
  return control != nullptr ? control->GetTextExtent(ui::ToWx(text)).x : 0;
}

// --- Page view ---

CPageView::CPageView(wxWindow* parent, wxWindowID id)
    : wxHtmlWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxBORDER_NONE)
{
}

bool CPageView::ShowFile(const std::wstring& path)
{
  std::vector<unsigned char> bytes;
  try {
    bytes = kmtutils::LoadFileData(path);
  } catch (const std::exception&) {
    // SetPage has not run yet, so the view goes on showing its earlier page.
    return false;
  }
  // The length is passed because the bytes carry no terminating zero.
  return SetPage(wxString::FromUTF8(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void CPageView::ShowLink(const std::wstring& url)
{
  const std::wstring html = L"<html><body><p><a href=\"" + kmtutils::EscapeXmlAttribute(url) + L"\">" +
                            kmtutils::EscapeXml(url) + L"</a></p></body></html>";
  SetPage(ui::ToWx(html));
}

wxHtmlOpeningStatus CPageView::OnOpeningURL(wxHtmlURLType, const wxString&, wxString*) const
{
  // The page is set from memory; whatever it would load besides is refused.
  return wxHTML_BLOCK;
}

// Replaces the base class's handling, which would load the target into this window. The page
// therefore stays what ShowFile or ShowLink made it.
void CPageView::OnLinkClicked(const wxHtmlLinkInfo& link)
{
  const std::wstring url = ui::FromWx(link.GetHref());
  if (IsHttpsUrl(url)) kmtutils::OpenWithDesktop(url, ui::ToHwnd(this));
}

// --- Update dialog ---

CUpdateDlgView::CUpdateDlgView(wxWindow* parent, CUpdateDlg& rules)
    : CAutoTranslateDlg(parent, ToWxWindowId(kUpdateDialogId), "Checking for updates", rules.GetTranslator()),
      rules_(rules)
{
  // Must come before the first ConvertDialogToPixels: dialog units are derived from the dialog's
  // font, so a later change would leave the controls laid out for another font.
  SetFont(GetDialogFont());
  const Placement buttons[] = {
      {kUpdateActionButton, 200, 260, 50, 14},
      {kUpdateCancel, 254, 260, 51, 14},
      {kUpdatePreferences, 7, 260, 50, 14},
  };
  // Paired with buttons by index, so both arrays need the same order and length.
  const wchar_t* buttonTexts[] = {L"OK", L"Cancel", L"Preferences"};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    const Placement& p = buttons[i];
    controls_.Add(p.id, new wxButton(this, ToWxWindowId(p.id), buttonTexts[i], ConvertDialogToPixels(wxPoint(p.x, p.y)),
                                     ConvertDialogToPixels(wxSize(p.w, p.h))));
  }
  const struct {
    Placement place;
    const wchar_t* text;
    long style;
  } statics[] = {
      {{kUpdateTitle, 11, 6, 294, 12}, L"IDS_UPDATE_AVAILABLE", wxALIGN_LEFT},
      {{kUpdateInstalledLabel, 11, 21, 66, 8}, L"Installed version:", wxALIGN_LEFT},
      {{kUpdateInstalledVersion, 79, 21, 72, 12}, L"", wxALIGN_LEFT},
      {{kUpdateOfferedLabel, 11, 31, 66, 8}, L"Available version:", wxALIGN_LEFT},
      {{kUpdateOfferedVersion, 79, 31, 72, 12}, L"", wxALIGN_LEFT},
      {{kUpdateStatusLine, 7, 129, 298, 34}, L"IDS_UPDATE_CHECKING", wxALIGN_CENTRE_HORIZONTAL},
      {{kUpdateNoUpdateLine, 7, 149, 298, 8}, L"No updates were found", wxALIGN_CENTRE_HORIZONTAL},
  };
  // wxST_NO_AUTORESIZE keeps each box at its given size when its label changes. The centred lines
  // stay centred that way, and FitToContent alone decides their height.
  for (const auto& s : statics) {
    const Placement& p = s.place;
    controls_.Add(p.id, new wxStaticText(this, ToWxWindowId(p.id), s.text, ConvertDialogToPixels(wxPoint(p.x, p.y)),
                                         ConvertDialogToPixels(wxSize(p.w, p.h)), s.style | wxST_NO_AUTORESIZE));
  }
  // The host is a child of the dialog and the page a child of the host. The toolkit destroys
  // children with their parent, so these members and the map in controls_ own nothing.
  pageHost_ = new customcontrols::CAxWindowExView(this, ToWxWindowId(kUpdateBrowser), kPageFrameColor,
                                                  ConvertDialogToPixels(wxPoint(7, 47)),
                                                  ConvertDialogToPixels(wxSize(298, 207)));
  page_ = new CPageView(pageHost_, wxID_ANY);
  pageHost_->SetHosted(page_);
  controls_.Add(kUpdateBrowser, pageHost_);

  // All controls but the status line start hidden; the rules show the ones a state needs.
  for (const int id :
       {kUpdateActionButton, kUpdateCancel, kUpdateTitle, kUpdateInstalledLabel, kUpdateInstalledVersion,
        kUpdateOfferedLabel, kUpdateOfferedVersion, kUpdateBrowser, kUpdatePreferences, kUpdateNoUpdateLine})
    controls_.Get(id)->Hide();
  static_cast<wxButton*>(controls_.Get(kUpdateActionButton))->SetDefault();
  // Calls the base class by name: this class's own SetClientSize takes two numbers, hides the
  // base's overloads and also centres the dialog. The size is read back afterwards, so that
  // templateClient_ holds what the window really took.
  wxDialog::SetClientSize(ConvertDialogToPixels(wxSize(312, 281)));
  templateClient_ = wxDialog::GetClientSize();
  // Saved before the rules can move anything. FitToContent reads these five with at(), which
  // throws for an id that is not here, so a further control that it is to move must be added to
  // this list.
  for (const int id : {kUpdateStatusLine, kUpdateNoUpdateLine, kUpdateActionButton, kUpdateCancel, kUpdatePreferences})
    templateRects_[id] = controls_.Get(id)->GetRect();

  Bind(wxEVT_BUTTON, &CUpdateDlgView::OnButton, this);
  Bind(wxEVT_CLOSE_WINDOW, &CUpdateDlgView::OnCloseWindow, this);
  // Last, because from here on the rules may call the view, and each control and saved place has
  // to exist by then.
  rules_.Attach(this);
}

CUpdateDlgView::~CUpdateDlgView() { rules_.Detach(); }

// Fonts are set before the rules run, because the rules measure texts through GetTextWidth in each
// control's current font. The closing call fits the dialog at once instead of waiting for the
// event queue; the fitting that the rules' changes have queued then finds the size already right.
void CUpdateDlgView::OnInitDialog()
{
  SetIconsFrom(this, rules_.GetIcon());
  CentreOnParent();
  const wxFont emphasis = GetEmphasisFont();
  for (const int id : {kUpdateTitle, kUpdateStatusLine}) {
    controls_.Get(id)->SetFont(emphasis);
    controls_.Get(id)->SetForegroundColour(kEmphasisColour);
  }
  controls_.Get(kUpdateNoUpdateLine)->SetForegroundColour(kNoUpdateColour);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  for (const int id : {kUpdateTitle, kUpdateStatusLine, kUpdateNoUpdateLine})
    controls_.Get(id)->SetBackgroundColour(face);
  rules_.OnInitDialog();
  FitToContent();
}

wxWindow* CUpdateDlgView::GetControl(int id) const { return controls_.Get(id); }

void CUpdateDlgView::ShowControl(int id, bool show)
{
  if (wxWindow* control = GetControl(id)) control->Show(show);
  FitLater();
}

void CUpdateDlgView::SetControlText(int id, const std::wstring& text)
{
  controls_.SetText(id, text);
  FitLater();
}

void CUpdateDlgView::FitLater()
{
  // A state changes several controls in a row; the dialog is fitted once they are all done.
  if (fitPending_) return;
  fitPending_ = true;
  // The flag is cleared first, so a change made after this point queues a new fitting.
  // FitToContent moves the controls directly and not through ShowControl or SetControlText, so it
  // does not queue itself again. If the dialog is destroyed earlier, the toolkit drops its pending
  // events, and this lambda with them.
  CallAfter([this] {
    fitPending_ = false;
    FitToContent();
  });
}

// Counts lines by filling each one greedily. With a width of 100 and a space of 5, words of 40, 50
// and 30 give 40, then 95, then 130, which is too wide: the third word starts line two. At a line
// height of 16 the result is 2 * 16 + 4 = 36.
int CUpdateDlgView::TextHeight(int id) const
{
  const wxWindow* control = controls_.Get(id);
  const wxString text = control->GetLabel();
  wxClientDC dc(const_cast<wxWindow*>(control));
  dc.SetFont(control->GetFont());
  const int width = control->GetSize().x;
  const int lineHeight = dc.GetCharHeight();
  int lines = 0;
  // The zero escape character turns off wxSplit's backslash escapes, so a backslash in a text
  // stays an ordinary character.
  for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
    ++lines;
    int used = 0;
    for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
      const int wordWidth = dc.GetTextExtent(word).x;
      const int needed = used == 0 ? wordWidth : used + dc.GetTextExtent(" ").x + wordWidth;
      // A word wider than the control stays on the line it starts; without the test of used it
      // would leave an empty line before it.
      if (used > 0 && needed > width) {
        ++lines;
        used = wordWidth;
      } else {
        used = needed;
      }
    }
  }
  // At least one line is counted, so an empty label has a height too. The extra quarter line is
  // spare room.
  return std::max(lines, 1) * lineHeight + lineHeight / 4;
}

// Places and heights start from templateRects_ and not from the result of an earlier fitting, so
// running it repeatedly in one state gives the same layout.
void CUpdateDlgView::FitToContent()
{
  const auto shown = [&](int id) { return controls_.Get(id)->IsShown(); };
  const auto move = [&](int id, const wxRect& rect) { controls_.Get(id)->SetSize(rect); };
  if (shown(kUpdateBrowser)) {
    // The notes page: the template's places, and its size unless the rules set another.
    if (!fittedClient_) return;
    // Reached only after an earlier fitting has moved these controls; otherwise the places the
    // rules chose must stand.
    for (const auto& [id, rect] : templateRects_) move(id, rect);
    // A client size other than the fitted one means that the size was changed since, for example
    // by the rules through SetClientSize, and it is kept.
    if (wxDialog::GetClientSize() == *fittedClient_) {
      wxDialog::SetClientSize(templateClient_);
      CentreOnParent();
    }
    fittedClient_.reset();
    return;
  }
  const int margin = ConvertDialogToPixels(wxSize(0, 7)).y;
  const int gap = ConvertDialogToPixels(wxSize(0, 6)).y;
  // The rows the rules place at the top (the title and the versions) stay where they are.
  int bottom = margin;
  // GetBottom() is the last pixel inside: a row at y 10 with height 20 gives 29, so 30 is the
  // first free one. The maximum is needed because labels and versions stand side by side.
  for (const int id : {kUpdateTitle, kUpdateInstalledLabel, kUpdateInstalledVersion, kUpdateOfferedLabel,
                       kUpdateOfferedVersion})
    if (shown(id)) bottom = std::max(bottom, controls_.Get(id)->GetRect().GetBottom() + 1 + gap);
  for (const int id : {kUpdateStatusLine, kUpdateNoUpdateLine}) {
    if (!shown(id)) continue;
    wxRect rect = templateRects_.at(id);
    rect.y = bottom;
    // The height is held between a quarter of the template's and all of it. With a template height
    // of 68, a text needing 36 gets 36, one needing 10 gets 17 and one needing 90 gets 68.
    rect.height = std::min(templateRects_.at(id).height, std::max(TextHeight(id), templateRects_.at(id).height / 4));
    if (id == kUpdateNoUpdateLine) rect.height = templateRects_.at(id).height;
    move(id, rect);
    bottom = rect.GetBottom() + 1 + gap;
  }
  int buttonsBottom = bottom;
  bool anyButton = false;
  // Hidden buttons are moved along to keep the row together, but only shown ones count towards the
  // height. After a text row, bottom already includes one gap, so the buttons stand two gaps, or
  // 12 dialog units, below the text.
  for (const int id : {kUpdateActionButton, kUpdateCancel, kUpdatePreferences}) {
    wxRect rect = templateRects_.at(id);
    rect.y = bottom + gap;
    move(id, rect);
    if (shown(id)) {
      anyButton = true;
      buttonsBottom = std::max(buttonsBottom, rect.GetBottom() + 1);
    }
  }
  const wxSize fitted(templateClient_.x, (anyButton ? buttonsBottom : bottom) + margin);
  // Centring only on a change of size matters: a dialog the user has dragged elsewhere would
  // otherwise jump back at each new text.
  if (wxDialog::GetClientSize() != fitted) {
    wxDialog::SetClientSize(fitted);
    CentreOnParent();
  }
  fittedClient_ = fitted;
}
std::wstring CUpdateDlgView::GetControlText(int id) const { return controls_.GetText(id); }
customcontrols::Rect CUpdateDlgView::GetControlRect(int id) const { return controls_.GetRect(id); }
void CUpdateDlgView::MoveControl(int id, const customcontrols::Rect& rect) { controls_.Move(id, rect); }
int CUpdateDlgView::GetTextWidth(int id, const std::wstring& text) const { return controls_.GetTextWidth(id, text); }

// Leaves fittedClient_ as it is. The next fitting with the page shown notices the difference and
// keeps this size; without the page it sets its own.
void CUpdateDlgView::SetClientSize(int width, int height)
{
  wxDialog::SetClientSize(width, height);
  CentreOnParent();
}

customcontrols::Rect CUpdateDlgView::GetClientRect() const { return ToRect(wxDialog::GetClientRect()); }

void CUpdateDlgView::ShowPageFile(const std::wstring& path) { page_->ShowFile(path); }

void CUpdateDlgView::ShowPageLink(const std::wstring& url) { page_->ShowLink(url); }

// EndModal may be called only while ShowModal runs. The rules' code is passed on unchanged, so it
// is also what RunUpdateDialog returns.
void CUpdateDlgView::EndDialog(int code)
{
  if (IsModal())
    EndModal(code);
  else
    SetReturnCode(code);
}

void CUpdateDlgView::RunPreferences(CPreferencesDlg& preferences)
{
  // Attaches to the preferences rules on construction and detaches on return. ShowModal's result
  // is not needed, as OnSave and OnCancel have already told the rules.
  CPreferencesDlgView view(this, preferences);
  view.ShowModal();
}

// Events handled here are not skipped, which keeps the toolkit's own OK and Cancel handling from
// closing the dialog. Whether it closes is up to the rules, through EndDialog.
void CUpdateDlgView::OnButton(wxCommandEvent& event)
{
  switch (event.GetId()) {
  case wxID_OK:
    rules_.OnCommand(kUpdateActionButton);
    break;
  case wxID_CANCEL:
    rules_.OnCommand(kUpdateCancel);
    break;
  default:
    // Compared here because ToWxWindowId is an ordinary function, whose result cannot be a case
    // label.
    if (event.GetId() == ToWxWindowId(kUpdatePreferences)) {
      rules_.OnCommand(kUpdatePreferences);
      break;
    }
    event.Skip();
    break;
  }
}

void CUpdateDlgView::OnCloseWindow(wxCloseEvent&) { rules_.OnCommand(kUpdateCancel); }

// --- Preferences dialog ---

CPreferencesDlgView::CPreferencesDlgView(wxWindow* parent, CPreferencesDlg& rules)
    : CAutoTranslateDlg(parent, ToWxWindowId(kPreferencesDialogId), "Preferences", rules.GetTranslator()), rules_(rules)
{
  SetFont(GetDialogFont());
  const auto at = [&](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  const auto size = [&](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  // Save and Cancel carry the toolkit's OK and Cancel ids but are filed under the dialog's own.
  // OnButton compares the former, GetControl takes the latter.
  auto* save = new wxButton(this, wxID_OK, "Save", at(181, 41), size(50, 14));
  save->SetDefault();
  controls_.Add(kPreferencesSave, save);
  controls_.Add(kPreferencesCancel, new wxButton(this, wxID_CANCEL, "Cancel", at(235, 41), size(50, 14)));
  controls_.Add(kPreferencesLabel,
                new wxStaticText(this, ToWxWindowId(kPreferencesLabel), "Automatically check for updates:", at(11, 12),
                                 size(110, 10), wxST_NO_AUTORESIZE));
  // A drop-down list: the height of its closed box is the toolkit's own.
  controls_.Add(kPreferencesInterval,
                new wxChoice(this, ToWxWindowId(kPreferencesInterval), at(124, 11), wxSize(size(95, 0).x, -1)));
  wxDialog::SetClientSize(size(292, 62));
  Bind(wxEVT_BUTTON, &CPreferencesDlgView::OnButton, this);
  Bind(wxEVT_CHOICE, &CPreferencesDlgView::OnChoice, this);
  Bind(wxEVT_CLOSE_WINDOW, &CPreferencesDlgView::OnCloseWindow, this);
  // Last, for the same reason as in the update dialog.
  rules_.Attach(this);
}

CPreferencesDlgView::~CPreferencesDlgView() { rules_.Detach(); }

void CPreferencesDlgView::OnInitDialog()
{
  SetIconsFrom(this, rules_.GetIcon());
  CentreOnParent();
  rules_.OnInitDialog();
}

wxWindow* CPreferencesDlgView::GetControl(int id) const { return controls_.Get(id); }

// Clearing the list also drops its selection, so SelectChoice has to come after this. The order
// matters, since a choice is known by its index alone.
void CPreferencesDlgView::SetChoices(const std::vector<std::wstring>& choices)
{
  auto* box = static_cast<wxChoice*>(controls_.Get(kPreferencesInterval));
  box->Clear();
  for (const std::wstring& choice : choices) box->Append(ui::ToWx(choice));
}

void CPreferencesDlgView::SelectChoice(int choice)
{
  auto* box = static_cast<wxChoice*>(controls_.Get(kPreferencesInterval));
  // The negative test comes first, as -1 cast to unsigned would be a huge number. With five
  // choices, 0 to 4 are taken and any other index leaves the selection alone. SetSelection sends
  // no wxEVT_CHOICE, so the rules are not called back.
  if (choice >= 0 && static_cast<unsigned>(choice) < box->GetCount()) box->SetSelection(choice);
}

std::wstring CPreferencesDlgView::GetControlText(int id) const { return controls_.GetText(id); }
customcontrols::Rect CPreferencesDlgView::GetControlRect(int id) const { return controls_.GetRect(id); }
void CPreferencesDlgView::MoveControl(int id, const customcontrols::Rect& rect) { controls_.Move(id, rect); }
int CPreferencesDlgView::GetTextWidth(int id, const std::wstring& text) const
{
  return controls_.GetTextWidth(id, text);
}

void CPreferencesDlgView::EndDialog(int code)
{
  // ShowModal returns toolkit ids here, unlike in the update dialog. Any code other than Save
  // counts as Cancel.
  const int wxCode = code == kPreferencesSave ? wxID_OK : wxID_CANCEL;
  if (IsModal())
    EndModal(wxCode);
  else
    SetReturnCode(wxCode);
}

void CPreferencesDlgView::OnButton(wxCommandEvent& event)
{
  if (event.GetId() == wxID_OK)
    rules_.OnSave();
  else if (event.GetId() == wxID_CANCEL)
    rules_.OnCancel();
  else
    event.Skip();
}

void CPreferencesDlgView::OnChoice(wxCommandEvent& event) { rules_.OnSelectionChanged(event.GetSelection()); }

void CPreferencesDlgView::OnCloseWindow(wxCloseEvent&) { rules_.OnCancel(); }

// --- Running them ---

int CWxUpdateDialogViews::RunUpdateDialog(ui::HWND parent, CUpdateDlg& dialog)
{
  // Lives just for this call: ShowModal blocks until the rules end the dialog, and leaving the
  // function detaches the view from them.
  CUpdateDlgView view(ui::ToWindow(parent), dialog);
  return view.ShowModal();
}

}  // namespace libupdate
