/*
 * Creates the toolkit controls for combo boxes, check boxes, sliders and galleries, and keeps them
 * in step with the ribbon elements that own the values. MakeValueControl picks a control by the
 * element's dynamic type and binds its events; the handlers find their record again through the
 * control and pass the user's change to the element. SyncValueControl works the other way and
 * mostly writes only what differs. The font combo also draws names in their own faces and sends
 * typing through the element's edit field, which decides the text that is shown.
 */
#include <algorithm>
#include <map>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/odcombo.h>
#include <wx/ribbon/gallery.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <ui/wx_window.h>

#include "guarded.h"
#include "libribbon/control_impl.h"
#include "libribbon/gallery_element.h"
#include "libribbon/value_elements.h"
#include "libribbon/wx/wx_font_combo.h"
#include "libribbon/wx/wx_ribbon_images.h"
#include "libribbon/wx/wx_ribbon_backend.h"

namespace libribbon {

namespace {

// The model hands its elements over as const; a user's act changes them through the
// element's own notification operations, as the model's owner would.
template <class TElement>
TElement* Mutable(const CRibbonBaseElement* element)
{
  // The result is null when the element is null or of another type, so callers test it before use.
  return const_cast<TElement*>(dynamic_cast<const TElement*>(element));
}

void SyncCombo(wxWindow& window, const CComboItems& combo)
{
  // Going through these two interfaces lets one function serve the native combo box and the
  // owner-drawn one, which share no combo class here.
  auto* list = dynamic_cast<wxItemContainer*>(&window);
  auto* entry = dynamic_cast<wxTextEntry*>(&window);
  if (list == nullptr || entry == nullptr)
    return;
  wxArrayString items;
  for (int i = 0; i < combo.GetCount(); ++i)
    items.Add(ui::ToWx(combo.GetItem(i)));
  // Setting the list again would drop the selection and the typed text, so it is done only when
  // the strings really differ.
  const bool itemsChanged = list->GetStrings() != items;
  if (itemsChanged)
    list->Set(items);
  // A text being typed stays until the list or the choice changes under it.
  if (itemsChanged || list->GetSelection() != combo.GetCurSel()) {
    // Selecting an item rewrites the field, so the edit text has to follow it. ChangeValue sends
    // no text event, unlike SetValue, so the handler does not write the same text back into the
    // element.
    list->SetSelection(combo.GetCurSel());
    if (combo.HasEditBox())
      entry->ChangeValue(ui::ToWx(combo.GetEditText()));
  }
}

// The gallery's items are its element's shown ones, in their order.
void FillGallery(wxRibbonGallery& gallery, const CMFCRibbonGalleryEx& element)
{
  gallery.Clear();
  const RibbonSize size = element.GetItemSize();
  int position = 0;
  // Item ids start at 1. Nothing here looks items up by id; positions are found by comparing item
  // pointers.
  for (const auto& item : element.GetShownItems())
    gallery.Append(ToWxBitmap(ToRibbonImage(item.image), size.cx), ++position);
  // A position outside the filled gallery selects nothing rather than asking for an item that does
  // not exist.
  const int selected = element.GetSelectedPosition();
  gallery.SetSelection(selected >= 0 && selected < static_cast<int>(gallery.GetCount())
                           ? gallery.GetItem(static_cast<unsigned>(selected))
                           : nullptr);
  // Items added after the last Realize have no place in the layout until it is called again.
  gallery.Realize();
}

// The position of a gallery item, -1 for none.
int PositionOf(wxRibbonGallery& gallery, const wxRibbonGalleryItem* item)
{
  for (unsigned i = 0; item != nullptr && i < gallery.GetCount(); ++i)
    if (gallery.GetItem(i) == item)
      return static_cast<int>(i);
  return -1;
}

}  // namespace

CWxFontComboBox::CWxFontComboBox(wxWindow* parent, int width)
    : wxOwnerDrawnComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1), wxArrayString(),
                           wxTE_PROCESS_ENTER)
{
}

// Building a font for each paint of each row would be slow, so faces are kept by family name. A
// family the toolkit refuses is stored with the control's own font and is not tried again. The
// size comes from the control's font at the first request.
wxFont CWxFontComboBox::FaceOf(const wxString& family) const
{
  auto it = m_faces.find(family);
  if (it == m_faces.end()) {
    wxFont face = GetFont();
    if (!face.SetFaceName(family))
      face = GetFont();
    it = m_faces.emplace(family, face).first;
  }
  return it->second;
}

void CWxFontComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
  // The toolkit passes this value when it paints the field while nothing is selected.
  if (item == wxNOT_FOUND)
    return;
  const wxString name = GetString(static_cast<unsigned>(item));
  // The control's own field shows the name plainly; the list shows each in its face.
  dc.SetFont((flags & wxODCB_PAINTING_CONTROL) != 0 ? GetFont() : FaceOf(name));
  const wxColour text = (flags & wxODCB_PAINTING_SELECTED) != 0 ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                                                : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  dc.SetTextForeground(IsEnabled() ? text : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  // The name is centred vertically: in a row 24 high with 16 pixel characters it starts 4 pixels
  // down.
  dc.DrawText(name, rect.x + 3, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

wxCoord CWxFontComboBox::OnMeasureItem(size_t item) const
{
  // Measuring needs a device context, and that needs a non-const window, although nothing in the
  // control is changed.
  wxClientDC dc(const_cast<CWxFontComboBox*>(this));
  dc.SetFont(FaceOf(GetString(static_cast<unsigned>(item))));
  // Faces differ in height, so a row fits its own face, but it is never lower than the control's
  // font plus 4 pixels.
  return std::max(dc.GetCharHeight() + 4, GetCharHeight() + 4);
}

wxWindow* CWxRibbonBackend::MakeValueControl(wxWindow* parent, Shown& shown)
{
  // The element's type decides what is made. A null result tells the caller that the element has
  // no value control of this kind. Handlers capture the control or nothing but the backend, not
  // the record, so a record that has moved or gone is noticed at lookup.
  const CRibbonBaseElement* element = shown.element;
  if (const auto* combo = dynamic_cast<const CComboItems*>(element)) {
    // A combo box cannot show a caption itself, so its text becomes a separate label. A check box
    // carries its own.
    if (!shown.text.empty())
      shown.label = new wxStaticText(parent, wxID_ANY, ui::ToWx(shown.text));
    const bool font = dynamic_cast<const CMFCRibbonFontComboBoxEx*>(combo) != nullptr;
    const long style = combo->HasEditBox() ? wxTE_PROCESS_ENTER : wxCB_READONLY;
    wxWindow* box = nullptr;
    if (font)
      box = new CWxFontComboBox(parent, combo->GetWidth() > 0 ? combo->GetWidth() : 160);
    else
      box = new wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                           wxSize(combo->GetWidth() > 0 ? combo->GetWidth() : -1, -1), wxArrayString(), style);
    // The control is filled before its events are bound, so this first filling cannot be taken for
    // a choice by the user.
    SyncCombo(*box, *combo);
    // Found by the control itself: a drawn combo's events may come from the field inside it.
    box->Bind(wxEVT_COMBOBOX, [this, box](wxCommandEvent& event) {
      Guarded("combo choice", [&] {
        // The command is reported only if the element accepts the selection.
        if (Shown* s = FindByControl(box))
          if (auto* items = Mutable<CComboItems>(s->element); items != nullptr && items->SelectItem(event.GetSelection()))
            NotifyCommand(s->commandId);
      });
    });
    // The list may have changed since it was last shown.
    box->Bind(wxEVT_COMBOBOX_DROPDOWN, [this, box](wxCommandEvent& event) {
      // Skipping the event lets the toolkit carry on with its own handling of the opening list.
      event.Skip();
      Guarded("combo list", [&] {
        if (const Shown* s = FindByControl(box))
          SyncValueControl(*s);
      });
    });
    if (combo->HasEditBox()) {
      // Typing only updates the element's text; the command waits for Enter or for a choice from
      // the list.
      box->Bind(wxEVT_TEXT, [this, box](wxCommandEvent& event) {
        event.Skip();
        Guarded("combo text", [&] {
          if (Shown* s = FindByControl(box))
            if (auto* items = Mutable<CComboItems>(s->element))
              items->SetEditText(event.GetString().ToStdWstring());
        });
      });
      // Enter chooses what was typed: the handler reads the edit text.
      box->Bind(wxEVT_TEXT_ENTER, [this, box](wxCommandEvent&) {
        Guarded("combo enter", [&] {
          if (const Shown* s = FindByControl(box))
            NotifyCommand(s->commandId);
        });
      });
    }
    if (font) {
      // The keys go to the field inside the control.
      const auto typed = [this, box](wxKeyEvent& event) { OnComboChar(event, *box); };
      box->Bind(wxEVT_CHAR, typed);
      if (wxTextCtrl* field = static_cast<CWxFontComboBox*>(box)->GetTextCtrl())
        field->Bind(wxEVT_CHAR, typed);
    }
    return box;
  }
  if (const auto* check = dynamic_cast<const CMFCRibbonCheckBoxEx*>(element)) {
    auto* box = new wxCheckBox(parent, wxID_ANY, ui::ToWx(shown.text));
    box->SetValue(check->IsChecked());
    box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
      Guarded("check box", [&] {
        if (Shown* s = FindByControl(event.GetEventObject()))
          if (auto* element = Mutable<CMFCRibbonCheckBoxEx>(s->element)) {
            // The element and the record are both updated before the command is reported, so its
            // handler already reads the new state.
            element->SetChecked(event.IsChecked());
            s->checked = event.IsChecked();
            NotifyCommand(s->commandId);
          }
      });
    });
    return box;
  }
  if (const auto* slider = dynamic_cast<const CMFCRibbonSliderEx*>(element)) {
    // A range whose maximum lies below its minimum collapses to one point: minimum 10 and maximum
    // 5 give a slider from 10 to 10.
    auto* control = new wxSlider(parent, wxID_ANY, slider->GetPos(), slider->GetRangeMin(),
                                 std::max(slider->GetRangeMin(), slider->GetRangeMax()), wxDefaultPosition,
                                 wxSize(slider->GetWidth(), -1));
    control->SetPageSize(slider->GetPageSize());
    // A drag goes through the element's press, moves and release, so the thumb can stop at
    // the middle; the control then shows where the element put it.
    const auto drag = [this](wxScrollEvent& event, bool release) {
      Guarded("slider drag", [&] {
        Shown* s = FindByControl(event.GetEventObject());
        auto* element = s != nullptr ? Mutable<CMFCRibbonSliderEx>(s->element) : nullptr;
        auto* slider = dynamic_cast<wxSlider*>(event.GetEventObject());
        if (element == nullptr || slider == nullptr)
          return;
        if (release) {
          element->OnLButtonUp();
        } else {
          // The first tracking event of a drag presses the thumb; later ones find it pressed and
          // only move it.
          if (element->GetPressedPart() != CMFCRibbonSliderEx::PartThumb)
            element->OnLButtonDown(CMFCRibbonSliderEx::PartThumb);
          element->OnMouseMove(event.GetPosition());
        }
        // The element may have settled on another position than the pointer's. Writing only a real
        // difference avoids disturbing the slider during the drag.
        if (slider->GetValue() != element->GetPos())
          slider->SetValue(element->GetPos());
      });
    };
    control->Bind(wxEVT_SCROLL_THUMBTRACK, [drag](wxScrollEvent& event) { drag(event, false); });
    control->Bind(wxEVT_SCROLL_THUMBRELEASE, [drag](wxScrollEvent& event) { drag(event, true); });
    // Any other step (a page, a key) is a position the user chose.
    control->Bind(wxEVT_SLIDER, [this](wxCommandEvent& event) {
      Guarded("slider", [&] {
        // The toolkit sends this event during a drag too. A pressed thumb means the drag handler
        // is in charge, and an equal position means the element already knows it, so neither may
        // notify again.
        if (Shown* s = FindByControl(event.GetEventObject()))
          if (auto* element = Mutable<CMFCRibbonSliderEx>(s->element);
              element != nullptr && element->GetPressedPart() != CMFCRibbonSliderEx::PartThumb &&
              element->GetPos() != event.GetInt())
            element->SetPosAndNotify(event.GetInt());
      });
    });
    return control;
  }
  if (const auto* galleryElement = dynamic_cast<const CMFCRibbonGalleryEx*>(element)) {
    auto* gallery = new wxRibbonGallery(parent);
    FillGallery(*gallery, *galleryElement);
    gallery->Bind(wxEVT_RIBBONGALLERY_SELECTED, [this](wxRibbonGalleryEvent& event) {
      Guarded("gallery click", [&] {
        Shown* s = FindByControl(event.GetEventObject());
        auto* element = s != nullptr ? Mutable<CMFCRibbonGalleryEx>(s->element) : nullptr;
        // The element works with positions, so the clicked item is translated first. A refused
        // position reports no command.
        if (element != nullptr && event.GetGalleryItem() != nullptr &&
            element->SelectPosition(PositionOf(*event.GetGallery(), event.GetGalleryItem())))
          NotifyCommand(s->commandId);
      });
    });
    // Its menu buttons open from the gallery's extension button.
    gallery->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
      Guarded("gallery menu", [&] {
        const Shown* s = FindByControl(event.GetEventObject());
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        // A gallery without menu entries has nothing to open.
        if (s == nullptr || window == nullptr || s->subItems.empty())
          return;
        OpenSubItems(*s, *window, window->GetScreenRect(), true);
      });
    });
    // The toolkit's gallery has no tip per item: the hovered item's tip becomes the gallery's.
    gallery->Bind(wxEVT_RIBBONGALLERY_HOVER_CHANGED, [this](wxRibbonGalleryEvent& event) {
      Guarded("gallery hover", [&] {
        const Shown* s = FindByControl(event.GetEventObject());
        const auto* element = s != nullptr ? dynamic_cast<const CMFCRibbonGalleryEx*>(s->element) : nullptr;
        if (element == nullptr)
          return;
        // When the pointer leaves the items there is no hovered item, the position is -1, and the
        // gallery's own title becomes the tip again.
        const int position = PositionOf(*event.GetGallery(), event.GetGalleryItem());
        const auto& items = element->GetShownItems();
        event.GetGallery()->SetToolTip(position >= 0 && position < static_cast<int>(items.size())
                                           ? ui::ToWx(items[static_cast<std::size_t>(position)].toolTip)
                                           : ui::ToWx(s->toolTipTitle));
      });
    });
    return gallery;
  }
  return nullptr;
}

void CWxRibbonBackend::SetElementGallery(const CRibbonBaseElement& element, const std::vector<RibbonGalleryItem>&)
{
  // The pictures are the element's: the gallery is built again from it.
  const Shown* shown = FindElement(element);
  auto* gallery = shown != nullptr ? dynamic_cast<wxRibbonGallery*>(shown->control) : nullptr;
  const auto* galleryElement = dynamic_cast<const CMFCRibbonGalleryEx*>(&element);
  if (gallery == nullptr || galleryElement == nullptr)
    return;
  FillGallery(*gallery, *galleryElement);
  // The new items may need a different amount of space than the old ones.
  RequestLayout();
}

void CWxRibbonBackend::OnComboChar(wxKeyEvent& event, wxWindow& control)
{
  Guarded("font name typing", [&] {
    Shown* s = FindByControl(&control);
    auto* font = s != nullptr ? Mutable<CMFCRibbonFontComboBoxEx>(s->element) : nullptr;
    auto* box = dynamic_cast<wxOwnerDrawnComboBox*>(&control);
    const int code = event.GetKeyCode();
    const wxChar typed = event.GetUnicodeKey();
    // Zero means that the key is not for the edit field. Control characters fall below 0x20, and
    // Delete is excluded as a character because its key code was handled above. Ctrl and Alt
    // combinations are left out so that shortcuts still work.
    wchar_t key = 0;
    if (code == WXK_BACK)
      key = CMFCRibbonRichEditCtrlEx::KeyBack;
    else if (code == WXK_DELETE)
      key = CMFCRibbonRichEditCtrlEx::KeyDelete;
    else if (typed >= 0x20 && typed != WXK_DELETE && !event.ControlDown() && !event.AltDown())
      key = static_cast<wchar_t>(typed);
    if (font == nullptr || box == nullptr || key == 0) {
      event.Skip();  // Enter, arrows and shortcuts keep their usual meaning
      return;
    }
    // The element's edit field completes the name; the control shows what it made of it.
    // The user may have pasted or moved the caret since: the field starts from what is shown.
    CMFCRibbonRichEditCtrlEx& edit = *font->GetEdit();
    long from = 0, to = 0;
    box->GetSelection(&from, &to);
    // The text and caret have to be loaded before the key is applied, since the key acts on the
    // selection it finds.
    edit.SetTextAndSelection(box->GetValue().ToStdWstring(), static_cast<int>(from), static_cast<int>(to));
    edit.OnKeyDown(key);
    font->SetEditText(edit.GetText());
    // The order matters: selecting an item rewrites the field, and changing the text moves the
    // caret. So the item comes first, then the text, then the marked range, which for 2 and 5
    // covers the third to fifth characters.
    if (font->GetCurSel() != box->GetSelection())
      box->SetSelection(font->GetCurSel());
    box->ChangeValue(ui::ToWx(edit.GetText()));
    box->SetSelection(edit.GetSelStart(), edit.GetSelEnd());
  });
}

CWxRibbonBackend::Shown* CWxRibbonBackend::FindByControl(const wxObject* control)
{
  // Records are matched by the identity of the control. The result is null for a null control or
  // one that has no record, and the handlers rely on that to ignore late events.
  return control == nullptr ? nullptr : FindIf([control](const Shown& shown) { return shown.control == control; });
}

void CWxRibbonBackend::SyncValueControl(const Shown& shown)
{
  if (shown.control == nullptr)
    return;
  // The combo is recognised by its element, because two different control classes share this path.
  // The other kinds are recognised by their control.
  if (const auto* combo = dynamic_cast<const CComboItems*>(shown.element)) {
    SyncCombo(*shown.control, *combo);
  } else if (auto* check = dynamic_cast<wxCheckBox*>(shown.control)) {
    if (const auto* element = dynamic_cast<const CMFCRibbonCheckBoxEx*>(shown.element);
        element != nullptr && check->GetValue() != element->IsChecked())
      check->SetValue(element->IsChecked());
  } else if (auto* gallery = dynamic_cast<wxRibbonGallery*>(shown.control)) {
    // The program may select another item without telling.
    if (const auto* element = dynamic_cast<const CMFCRibbonGalleryEx*>(shown.element)) {
      const int selected = element->GetSelectedPosition();
      wxRibbonGalleryItem* item = selected >= 0 && selected < static_cast<int>(gallery->GetCount())
                                      ? gallery->GetItem(static_cast<unsigned>(selected))
                                      : nullptr;
      // Comparing first spares a repaint when the selection already matches. A null item clears
      // it.
      if (gallery->GetSelection() != item)
        gallery->SetSelection(item);
    }
  } else if (auto* control = dynamic_cast<wxSlider*>(shown.control)) {
    if (const auto* slider = dynamic_cast<const CMFCRibbonSliderEx*>(shown.element)) {
      const int maximum = std::max(slider->GetRangeMin(), slider->GetRangeMax());
      // The range goes before the value, because a slider limits its value to the current range:
      // when 0 to 100 grows to 0 to 400, a position of 300 set first would stop at 100. The
      // maximum follows the same rule as at creation.
      if (control->GetMin() != slider->GetRangeMin() || control->GetMax() != maximum)
        control->SetRange(slider->GetRangeMin(), maximum);
      if (control->GetValue() != slider->GetPos())
        control->SetValue(slider->GetPos());
      control->SetPageSize(slider->GetPageSize());
    }
  }
}

}  // namespace libribbon
