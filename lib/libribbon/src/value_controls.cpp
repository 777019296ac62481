/*
 * Connects the ribbon's value controls, such as check boxes, sliders, galleries, colour pickers
 * and combo boxes, to the elements that hold their state. A constructor hands its base a factory
 * for the element, and most factories take the command number from the identifier manager. Setters
 * change the element first and then pass the new state to the bar, so the element is the source of
 * what is shown. Nested buttons are made as a wrapper with an element, and the adding methods
 * settle who owns each of the two.
 */
#include "libribbon/value_controls.h"

namespace libribbon {

namespace {

int CommandId(IRibbonEx* ribbon, const std::wstring& id) { return RequireIdentifierManager(*ribbon).GetId(id); }

}  // namespace

void ConnectCommandSink(IRibbonEx* ribbon, CCommandSender& element)
{
  // The bar is asked for at each command instead of being captured, so a command sent while there
  // is none is dropped. The ribbon is captured as a plain pointer and must outlive the sink.
  element.SetCommandSink([ribbon](int commandId) {
    if (IRibbonBackend* bar = ribbon->GetMFCRibbonBar())
      bar->NotifyCommand(commandId);
  });
}

// The id serves as the first caption too. The factory captures the parameters by reference, so it
// may run only while this constructor does.
CRibbonCheckBox::CRibbonCheckBox(IRibbonEx* ribbon, const std::wstring& id)
    : CElementControl(ribbon, id, false, [&] { return new CMFCRibbonCheckBoxEx(CommandId(ribbon, id), id); })
{
}

void CRibbonCheckBox::SetText(const std::wstring& text)
{
  m_element->SetText(text);
  Bar().SetElementText(*m_element.get(), text);
}

void CRibbonCheckBox::SetChecked(bool checked)
{
  m_element->SetChecked(checked);
  m_element->Redraw();
  Bar().SetElementChecked(*m_element.get(), checked);
}

CRibbonSlider::CRibbonSlider(IRibbonEx* ribbon, const std::wstring& id, int setting)
    : CElementControl(ribbon, id, false, [&] { return new CMFCRibbonSliderEx(CommandId(ribbon, id), 100); })
{
  m_element->SetZoomButtons(setting != 0);
  m_element->SetRange(0, 100);
  m_element->SetPageSize(10);
  ConnectCommandSink(ribbon, *m_element.get());
}

// The group element is made without a command number; the buttons inside it bring their own.
CRibbonButtonsGroup::CRibbonButtonsGroup(IRibbonEx* ribbon, const std::wstring& id)
    : CElementControl(ribbon, id, false, [] { return new CMFCRibbonButtonsGroupEx(); })
{
}

IRibbonButton* CRibbonButtonsGroup::GetButton(unsigned index)
{
  return index < m_buttons.size() ? &m_buttons[index] : nullptr;
}

IRibbonButton* CRibbonButtonsGroup::AddButton(const std::wstring& id)
{
  auto button = std::make_unique<CRibbonButton>(Ribbon(), id, false);
  CMFCRibbonButtonEx* element = button->GetButtonElement();
  // The group element takes over the button's element, and MarkHandedOver then tells the wrapper
  // to leave it alone. The wrapper itself stays in the unique_ptr until m_buttons takes it, so
  // wrapper and element end up with different owners.
  m_element->AddButton(element);
  button->MarkHandedOver();
  element->SetLayoutKind(CMFCRibbonButtonEx::LayoutGroup);
  m_buttons.push_back(button.release());
  return &m_buttons.back();
}

bool CRibbonButtonsGroup::AttachToStatusBarHook(IRibbonStatusBarEx* statusBar, bool extended)
{
  // The label is the group's own text, empty at first, not the id.
  if (!statusBar->AddElement(m_element.get(), m_element->GetText(), extended))
    return false;
  // Marked only after the status bar has accepted the element; after a refusal the element still
  // belongs to this wrapper.
  m_element.SetHandedOver(true);
  return true;
}

void CRibbonButtonsGroup::SetDisabledHook(bool disabled)
{
  // The buttons are switched one by one before the group records its own state.
  for (CRibbonButton& button : m_buttons)
    button.Enable(!disabled);
  m_disabled = disabled;
}

CRibbonGallery::CRibbonGallery(IRibbonEx* ribbon, const std::wstring& id)
    : CButtonControl(ribbon, id, false, [&] { return new CMFCRibbonGalleryEx(CommandId(ribbon, id), id, -1, -1); })
{
  m_element->SetItemSize(32, 32);
}

// Passes on whether the element accepted a change and, if it did, sends the bar the whole list
// afresh. Groups are flattened in order: one with first 0 and count 2 followed by one with first 2
// and count 1 yields three entries, each with the name of its group.
bool CRibbonGallery::Shown(bool changed)
{
  if (!changed)
    return false;
  std::vector<RibbonGalleryItem> items;
  for (const auto& group : m_element->GetShownGroups())
    for (int i = 0; i < group.count; ++i)
      items.push_back(RibbonGalleryItem{
          group.name, m_element->GetShownItems()[static_cast<std::size_t>(group.first + i)].toolTip});
  Bar().SetElementGallery(*m_element.get(), items);
  return true;
}

bool CRibbonGallery::AddItem(const std::wstring& id, const std::wstring& group)
{
  return Shown(m_element->AddGroupItem(id, group));
}

bool CRibbonGallery::SetItemImage(const std::wstring& id, const CRibbonBitmap& bitmap)
{
  const RibbonSize size = m_element->GetItemSize();
  // Fitting works on a copy, so the caller's bitmap keeps its size and pixels.
  CRibbonBitmap fitted = bitmap;
  FitRibbonBitmap(size.cx, size.cy, fitted);
  return Shown(m_element->SetGroupItemImage(id, fitted));
}

bool CRibbonGallery::SetItemImage(const std::wstring& id, const std::wstring& path)
{
  const RibbonSize size = m_element->GetItemSize();
  CRibbonBitmap bitmap;
  // The loader gets the item size directly, so no fitting follows. If it fails, the item keeps its
  // present image and the bar hears nothing.
  if (!LoadRibbonBitmap(path, bitmap, size.cx, size.cy))
    return false;
  return Shown(m_element->SetGroupItemImage(id, bitmap));
}

bool CRibbonGallery::SetItemToolTip(const std::wstring& id, const std::wstring& text)
{
  return Shown(m_element->SetGroupItemToolTip(id, text));
}

bool CRibbonGallery::RemoveItem(const std::wstring& id) { return Shown(m_element->RemoveGroupItem(id)); }

bool CRibbonGallery::SelectItem(const std::wstring& id)
{
  // A selection leaves the list as it is, so just the value is sent and not the whole gallery.
  const bool selected = m_element->SelectGroupItem(id);
  if (selected)
    ShowValue();
  return selected;
}

void CRibbonGallery::SetButtonMode(bool buttonMode)
{
  m_element->SetButtonMode(buttonMode);
  Bar().SetElementText(*m_element.get(), m_element->GetText());
}

IRibbonButton* CRibbonGallery::AddMenuButton(const std::wstring& id, const std::wstring& text, int index)
{
  auto button = std::make_unique<CRibbonButton>(Ribbon(), id, false);
  button->SetText(text);
  button->MarkHandedOver();
  // The plain pointer is taken before the call because arguments are evaluated in no fixed order:
  // reading the element through the unique_ptr beside release() could find it already empty.
  CRibbonButton* raw = button.get();
  AdoptSubItem(button.release(), raw->GetElement(), index);
  return raw;
}

CRibbonColorPicker::CRibbonColorPicker(IRibbonEx* ribbon, const std::wstring& id, const std::wstring& text)
    : CButtonControl(ribbon, id, false,
                     [&] { return new CMFCRibbonColorButtonEx(CommandId(ribbon, id), text, -1, kNoColor); })
{
  m_element->SetColumns(10, 10);
  m_element->SetColorBoxSize(18, 18);
  ConnectCommandSink(ribbon, *m_element.get());
}

// A command sent outside a highlight notification is a real choice of colour. During a
// notification, the lack of a highlighted colour gives the "other" event and a highlighted colour
// the "automatic" one.
void CRibbonColorPicker::FireCommandEvent()
{
  if (!IsHighlightNotification())
    Dispatch(RibbonEventColorPickerColor);
  else if (GetHighlightedColor() == kNoColor)
    Dispatch(RibbonEventColorPickerOther);
  else
    Dispatch(RibbonEventColorPickerAutomatic);
}

IRibbonButton* CRibbonColorPicker::AddSubButton(const std::wstring& id, const std::wstring& text, int index)
{
  auto button = std::make_unique<CRibbonButton>(Ribbon(), id, true);
  button->SetText(text);
  // Kept for the element lookup and the return value, since the unique_ptr is empty once released.
  CRibbonButton* raw = button.get();
  // The index counts the picker's own sub-items.
  AdoptSubItem(button.release(), raw->GetElement(), index);
  return raw;
}

CRibbonComboBox::CRibbonComboBox(IRibbonEx* ribbon, const std::wstring& id, const std::wstring& label,
                                 bool hasEditBox, int width)
    : CComboControl(ribbon, id, false,
                    [&] { return new CMFCRibbonComboBoxEx(CommandId(ribbon, id), hasEditBox, width, label, -1); })
{
  ConnectCommandSink(ribbon, *m_element.get());
}

CRibbonFontComboBox::CRibbonFontComboBox(IRibbonEx* ribbon, const std::wstring& id)
    : CComboControl(ribbon, id, false, [&] { return new CMFCRibbonFontComboBoxEx(CommandId(ribbon, id)); })
{
  ConnectCommandSink(ribbon, *m_element.get());
}

}  // namespace libribbon
