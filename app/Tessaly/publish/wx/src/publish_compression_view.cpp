/*
 * Shows the page with the image, audio and video compression settings, and a small dialog that
 * asks for a preset name. User changes go from the event handlers to the controller, which answers
 * through the setters that move sliders, write value texts and fill the preset list. The
 * constructor builds the controls and registers the page with the controller; InitializePage must
 * follow, as it translates, lays out the preset row and lets the controller start. The name dialog
 * asks its rules object after each edit whether OK is allowed.
 */
#include "publish/publish_compression_view.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <kmtutils/text_measure.h>
#include <pyxtal_commons/tool_tips_view.h>
#include <ui/wx_window.h>
#include <win32/constants.h>
#include "dialog_places.h"

namespace publish {

using namespace publish_views;

namespace {

// These share OnSlider, which tells them apart by id.
const int kSliders[] = {kCompressionImageQuality, kCompressionAudio, kCompressionVideo};
// Greyed out together when the image type is 0, where there is no quality to choose.
const int kImageQualityControls[] = {kCompressionImageQuality, kCompressionImageQualityText, kCompressionImageSmallLabel,
                                     kCompressionImageHighLabel};
// The "Audio bitrate:" caption has no id of its own, so it is not in this list and stays enabled.
const int kAudioControls[] = {kCompressionAudio, kCompressionAudioText, kCompressionAudioSmallLabel,
                              kCompressionAudioHighLabel};


}  // namespace

// The controls must exist before SetView, because the setters the controller can then call index
// controls_ without testing for null.
CPublishCompression::CPublishCompression(wxWindow* parent, IPublishControllerCompression& controller,
                                         const pyxtal_commons::IDlgTranslator* translator)
    : wxPanel(parent, kPublishCompressionTemplate), controller_(controller), translator_(translator)
{
  CreateControls();
  controller_.SetView(this);
}

void CPublishCompression::CreateControls()
{
  const auto at = [this](const Placement& p) { return ConvertDialogToPixels(wxPoint(p.x, p.y)); };
  const auto size = [this](const Placement& p) { return ConvertDialogToPixels(wxSize(p.w, p.h)); };
  // Only labels with a real id enter the map. Captions made with wxID_ANY belong to the panel as
  // child windows and cannot be reached later.
  const auto label = [&](int id, const char* text, const Placement& p, long style = 0) {
    auto* window = new wxStaticText(this, id, wxString::FromUTF8(text), at(p), size(p), style | wxST_NO_AUTORESIZE);
    if (id != wxID_ANY) controls_[id] = window;
  };
  // The range 0 to 1 only holds the place until the controller sets the real one through SetRange.
  const auto slider = [&](int id, const Placement& p) {
    controls_[id] = new wxSlider(this, id, 0, 0, 1, at(p), size(p), wxSL_HORIZONTAL);
  };

  label(kCompressionPresetLabel, "Preset:", {7, 9, 30, 8});
  controls_[kCompressionPresetList] = new wxChoice(this, kCompressionPresetList, at({40, 7, 266, 12}), size({40, 7, 266, 12}));
  controls_[kCompressionSavePreset] =
      new wxButton(this, kCompressionSavePreset, wxString::FromUTF8("Save preset\u2026"), at({310, 6, 71, 14}),
                   size({310, 6, 71, 14}));

  // The box is a sibling of the controls it surrounds, not their parent, and is created before
  // them so that it lies behind.
  new wxStaticBox(this, wxID_ANY, "Image Compression", at({7, 26, 374, 66}), size({7, 26, 374, 66}));
  // wxRB_GROUP starts the group and the next two radio buttons join it by lacking the flag, so
  // choosing one clears the others.
  controls_[kCompressionSmart] =
      new wxRadioButton(this, kCompressionSmart, "Smart (PNG + JPEG)", at({14, 38, 110, 10}), size({14, 38, 110, 10}), wxRB_GROUP);
  controls_[kCompressionJpeg] =
      new wxRadioButton(this, kCompressionJpeg, "Lossy (JPEG only)", at({14, 52, 110, 10}), size({14, 52, 110, 10}));
  controls_[kCompressionPng] =
      new wxRadioButton(this, kCompressionPng, "Lossless (PNG only)", at({14, 66, 110, 10}), size({14, 66, 110, 10}));
  slider(kCompressionImageQuality, {140, 38, 234, 16});
  label(kCompressionImageSmallLabel, "Small size", {140, 56, 60, 8});
  // A starting text, replaced through SetImageQualityText; the audio and video value labels work
  // the same way.
  label(kCompressionImageQualityText, "0%", {228, 56, 58, 8}, wxALIGN_CENTRE_HORIZONTAL);
  label(kCompressionImageHighLabel, "High quality", {314, 56, 60, 8}, wxALIGN_RIGHT);

  new wxStaticBox(this, wxID_ANY, "Audio Compression", at({7, 96, 374, 52}), size({7, 96, 374, 52}));
  label(wxID_ANY, "Audio bitrate:", {14, 112, 60, 8});
  slider(kCompressionAudio, {80, 108, 294, 16});
  label(kCompressionAudioSmallLabel, "Small size", {80, 126, 60, 8});
  label(kCompressionAudioText, "32 kBit/s", {198, 126, 58, 8}, wxALIGN_CENTRE_HORIZONTAL);
  label(kCompressionAudioHighLabel, "High quality", {314, 126, 60, 8}, wxALIGN_RIGHT);

  new wxStaticBox(this, wxID_ANY, "Video Compression", at({7, 152, 374, 52}), size({7, 152, 374, 52}));
  label(wxID_ANY, "Video bitrate:", {14, 168, 60, 8});
  slider(kCompressionVideo, {80, 164, 294, 16});
  label(kCompressionVideoSmallLabel, "Small size", {80, 182, 60, 8});
  label(kCompressionVideoText, "500 kBit/s", {198, 182, 58, 8}, wxALIGN_CENTRE_HORIZONTAL);
  label(kCompressionVideoHighLabel, "High quality", {314, 182, 60, 8}, wxALIGN_RIGHT);
  SetClientSize(ConvertDialogToPixels(wxSize(388, 218)));

  // These events come from the user. Setting a radio button, slider or choice from code raises
  // none of them, so the controller's setters do not call back into the controller.
  for (int id : {kCompressionSmart, kCompressionJpeg, kCompressionPng})
    controls_[id]->Bind(wxEVT_RADIOBUTTON, &CPublishCompression::OnRadio, this);
  // Every move counts, so dragging applies at once.
  for (int id : kSliders) controls_[id]->Bind(wxEVT_SLIDER, &CPublishCompression::OnSlider, this);
  controls_[kCompressionPresetList]->Bind(wxEVT_CHOICE, &CPublishCompression::OnPreset, this);
  controls_[kCompressionSavePreset]->Bind(wxEVT_BUTTON, &CPublishCompression::OnSavePreset, this);
}

// Translation comes before the layout because LayOutPresetRow measures the label and button texts,
// which must be final by then.
void CPublishCompression::InitializePage()
{
  pyxtal_commons::TranslateDialog(translator_, this);
  pyxtal_commons::AddToolTipsFromStrings(this, kPublishCompressionTemplate);
  LayOutPresetRow();
  controller_.Initialize();
}

// Fits label and button to their texts and gives the list what is left. Say the label is 45 pixels
// wide and needs 65: the list starts 20 further right and loses 20. If the button needs 126
// instead of 106, its right edge stays, its left edge moves 20 to the left and the list loses 20
// more. Shorter texts give negative growth, which widens the list by the same sums.
void CPublishCompression::LayOutPresetRow()
{
  wxWindow* label = controls_[kCompressionPresetLabel];
  wxWindow* list = controls_[kCompressionPresetList];
  wxWindow* button = controls_[kCompressionSavePreset];
  const int labelWidth = kmtutils::GetTextWidth(ui::ToHwnd(label), ui::FromWx(label->GetLabel()));
  const int buttonWidth = kmtutils::GetTextFitWidth(ui::ToHwnd(button), ConvertDialogToPixels(wxSize(8, 0)).x);
  // Without text measurement (no display) the template's layout stays.
  if (labelWidth <= 0 || buttonWidth <= 0) return;
  wxRect listRect = list->GetRect();
  const int labelGrowth = labelWidth - label->GetSize().x;
  label->SetSize(labelWidth, label->GetSize().y);
  listRect.x += labelGrowth;
  listRect.width -= labelGrowth;
  const wxRect old = button->GetRect();
  const int buttonGrowth = buttonWidth - old.width;
  // GetRight is the last pixel inside the button, so the 1 turns it into the outer edge. With x
  // 465 and width 106 that edge is 571, and a width of 126 starts at 445.
  button->SetSize(old.GetRight() + 1 - buttonWidth, old.y, buttonWidth, old.height);
  listRect.width -= buttonGrowth;
  list->SetSize(listRect);
}

// Uses find, so asking for an unknown id gives null and adds nothing to the map. The setters below
// use [] instead and must be given ids that CreateControls has stored.
wxWindow* CPublishCompression::GetControlWindow(int id) const
{
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

void CPublishCompression::SetAudioControlsDisabled(bool disabled)
{
  for (int id : kAudioControls) controls_[id]->Enable(!disabled);
}

// Type 0 is PNG, 1 is JPEG and any other value is Smart; OnRadio maps back with 2 for Smart. The
// quality controls stay enabled for JPEG and Smart, as both can produce JPEG.
void CPublishCompression::SetImageCompressionType(int type)
{
  const int radio = type == 0 ? kCompressionPng : type == 1 ? kCompressionJpeg : kCompressionSmart;
  static_cast<wxRadioButton*>(controls_[radio])->SetValue(true);
  for (int id : kImageQualityControls) controls_[id]->Enable(type != 0);
}

// Each entry carries its index in names as client data. It is a number stored in an untyped
// pointer, so it must not be dereferenced and there is nothing to free. Clear also drops the
// selection, so SelectPreset has to come after this.
void CPublishCompression::FillPresets(const std::vector<std::wstring>& names)
{
  auto* list = static_cast<wxChoice*>(controls_[kCompressionPresetList]);
  list->Clear();
  for (std::size_t i = 0; i < names.size(); ++i)
    list->Append(ui::ToWx(names[i]), reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
}

// Looks for the stored number, not the row. With three presets the data are 0, 1 and 2, so 1
// selects the second entry, while 7 matches nothing and leaves the selection as it was.
void CPublishCompression::SelectPreset(int data)
{
  auto* list = static_cast<wxChoice*>(controls_[kCompressionPresetList]);
  for (unsigned i = 0; i < list->GetCount(); ++i) {
    if (reinterpret_cast<std::intptr_t>(list->GetClientData(i)) == data) {
      list->SetSelection(int(i));
      return;
    }
  }
}

void CPublishCompression::SetLabel(int id, const std::wstring& text) { controls_[id]->SetLabel(ui::ToWx(text)); }
void CPublishCompression::SetImageQualityText(const std::wstring& text) { SetLabel(kCompressionImageQualityText, text); }
void CPublishCompression::SetAudioText(const std::wstring& text) { SetLabel(kCompressionAudioText, text); }
void CPublishCompression::SetVideoText(const std::wstring& text) { SetLabel(kCompressionVideoText, text); }

// Set the range before the position: a new slider covers only 0 to 1 and cannot show a larger
// value.
void CPublishCompression::SetRange(int id, int minimum, int maximum)
{
  static_cast<wxSlider*>(controls_[id])->SetRange(minimum, maximum);
  controls_[id]->Refresh();
}

void CPublishCompression::SetPosition(int id, int position)
{
  static_cast<wxSlider*>(controls_[id])->SetValue(position);
  controls_[id]->Refresh();
}

void CPublishCompression::SetImageQualityRange(int minimum, int maximum) { SetRange(kCompressionImageQuality, minimum, maximum); }
void CPublishCompression::SetAudioRange(int minimum, int maximum) { SetRange(kCompressionAudio, minimum, maximum); }
void CPublishCompression::SetVideoRange(int minimum, int maximum) { SetRange(kCompressionVideo, minimum, maximum); }
void CPublishCompression::SetImageQualityPosition(int position) { SetPosition(kCompressionImageQuality, position); }
void CPublishCompression::SetAudioPosition(int position) { SetPosition(kCompressionAudio, position); }
void CPublishCompression::SetVideoPosition(int position) { SetPosition(kCompressionVideo, position); }

void CPublishCompression::OnRadio(wxCommandEvent& event)
{
  const int id = event.GetId();
  controller_.SetImageCompressionType(id == kCompressionPng ? 0 : id == kCompressionJpeg ? 1 : 2);
}

// The last branch stands for the video slider, the only one of kSliders left after the two tests.
void CPublishCompression::OnSlider(wxCommandEvent& event)
{
  const int position = static_cast<wxSlider*>(controls_[event.GetId()])->GetValue();
  if (event.GetId() == kCompressionImageQuality)
    controller_.SetJpegQuality(position);
  else if (event.GetId() == kCompressionAudio)
    controller_.SetAudioIndex(position);
  else
    controller_.SetVideoIndex(position);
}

// The controller receives the number stored by FillPresets. Without a selection there is no entry
// to read it from, so nothing is sent.
void CPublishCompression::OnPreset(wxCommandEvent&)
{
  auto* list = static_cast<wxChoice*>(controls_[kCompressionPresetList]);
  const int selection = list->GetSelection();
  if (selection == wxNOT_FOUND) return;
  controller_.OnPresetSelected(int(reinterpret_cast<std::intptr_t>(list->GetClientData(unsigned(selection)))));
}

void CPublishCompression::OnSavePreset(wxCommandEvent&) { controller_.OnSavePreset(); }

// --- CSavePresetDlgView ---

CSavePresetDlgView::CSavePresetDlgView(wxWindow* parent, CSavePresetDlg& rules,
                                       const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, wxID_ANY, "Save Current Preset", translator), rules_(rules)
{
  const auto at = [this](const Placement& p) { return ConvertDialogToPixels(wxPoint(p.x, p.y)); };
  const auto size = [this](const Placement& p) { return ConvertDialogToPixels(wxSize(p.w, p.h)); };
  new wxStaticText(this, wxID_ANY, "Preset name:", at({7, 9, 60, 8}), size({7, 9, 60, 8}));
  // The name field uses one id for window and map, while OK and Cancel carry wx ids and are filed
  // under the win32 ones.
  controls_[kSavePresetName] = new wxTextCtrl(this, kSavePresetName, wxEmptyString, at({70, 7, 150, 12}), size({70, 7, 150, 12}));
  controls_[win32::IDOK] = new wxButton(this, wxID_OK, "OK", at({116, 26, 50, 14}), size({116, 26, 50, 14}));
  controls_[win32::IDCANCEL] = new wxButton(this, wxID_CANCEL, "Cancel", at({170, 26, 50, 14}), size({170, 26, 50, 14}));
  static_cast<wxButton*>(controls_[win32::IDOK])->SetDefault();
  SetClientSize(ConvertDialogToPixels(wxSize(227, 47)));
  controls_[kSavePresetName]->Bind(wxEVT_TEXT, &CSavePresetDlgView::OnText, this);
  Bind(wxEVT_BUTTON, &CSavePresetDlgView::OnButton, this);
}

wxWindow* CSavePresetDlgView::GetControlWindow(int id) const
{
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

// The name is still empty and no text event has come yet, so OK is disabled by hand until OnText
// asks the rules.
void CSavePresetDlgView::OnInitDialog()
{
  CentreOnParent();
  controls_[win32::IDOK]->Enable(false);
}

// The rules must receive the new name first, since IsOkEnabled answers for the name they hold.
void CSavePresetDlgView::OnText(wxCommandEvent&)
{
  rules_.OnNameChanged(ui::FromWx(static_cast<wxTextCtrl*>(controls_[kSavePresetName])->GetValue()));
  controls_[win32::IDOK]->Enable(rules_.IsOkEnabled());
}

// The modal result is the win32 code, not the wx id. A refused OK is not skipped either, as
// wxDialog's default handling would then close the dialog.
void CSavePresetDlgView::OnButton(wxCommandEvent& event)
{
  // OK only counts while it is enabled: Enter must not take a refused name.
  if (event.GetId() == wxID_OK && rules_.IsOkEnabled())
    EndModal(win32::IDOK);
  else if (event.GetId() == wxID_CANCEL)
    EndModal(win32::IDCANCEL);
}

// Returns only which button ended the dialog; the typed name has already reached the rules object
// through OnNameChanged.
int RunSavePresetDlgView(ui::HWND parent, CSavePresetDlg& dialog)
{
  wxWindow* owner = parent != nullptr ? ui::ToWindow(parent) : wxGetActiveWindow();
  CSavePresetDlgView view(owner, dialog, &kProgramTranslator);
  return view.ShowModal();
}

}  // namespace publish
