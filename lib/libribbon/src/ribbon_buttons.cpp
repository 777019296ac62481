/*
 * Implements the button, label, link, edit and separator controls and keeps the backend in step
 * with their elements. Each constructor hands its base a factory that creates the element. Setters
 * change the element first and then send the new state to the backend or ask the ribbon to
 * refresh. The free functions at the top translate an element's images, tooltip and sub-items into
 * backend calls, undoing premultiplied colors on the way.
 */
#include "libribbon/ribbon_buttons.h"

#include <kmtutils/random.h>
#include <kmtutils/text.h>
#include <kmtutils/tick_count.h>

#include "libribbon/value_elements.h"

namespace libribbon {

// Hands the backend straight alpha in a buffer of its own, so the source bitmap may go away
// afterwards. A null or empty bitmap yields an empty image.
RibbonImage ToRibbonImage(const CRibbonBitmap* bitmap)
{
  RibbonImage shown;
  if (bitmap == nullptr || bitmap->empty())
    return shown;
  shown.width = bitmap->width();
  shown.height = bitmap->height();
  const unsigned char* p = bitmap->pixels.data();
  shown.rgba.assign(p, p + bitmap->pixels.stride() * static_cast<std::size_t>(bitmap->height()));
  if (bitmap->premultiplied) {
    for (std::size_t i = 0; i < shown.rgba.size(); i += 4) {
      const unsigned alpha = shown.rgba[i + 3];
      // Zero alpha is handled apart because it cannot be divided by. The limit of 255 catches a
      // color larger than its alpha, such as 200 at alpha 100, which would give 510. Rounding
      // loses a little: 200 stored as 100 at alpha 128 comes back as 199.
      for (std::size_t c = 0; c < 3; ++c)
        shown.rgba[i + c] =
            alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, shown.rgba[i + c] * 255u / alpha));
    }
  }
  return shown;
}

// The disabled copy is only a local; returning its image is fine because ToRibbonImage copies the
// bytes.
RibbonImage ToDisabledRibbonImage(const CRibbonBitmap* bitmap)
{
  if (bitmap == nullptr)
    return {};
  const CRibbonBitmap disabled = CreateDisabledRibbonImage(*bitmap);
  return ToRibbonImage(&disabled);
}

void ShowElementToolTip(IRibbonBackend& bar, const CRibbonBaseElement& element)
{
  bar.SetElementToolTip(element, element.GetToolTipText(), element.GetDescription());
}

void ShowElementImages(IRibbonBackend& bar, const CRibbonButtonElement& element)
{
  const CRibbonBitmap* small = element.GetImage(false);
  const CRibbonBitmap* large = element.GetImage(true);
  bar.SetElementImages(element, ToRibbonImage(small), ToRibbonImage(large));
  // Without the switch the toolkit draws disabled images its own way.
  if (IsGrayImagesEnabled())
    bar.SetElementDisabledImages(element, ToDisabledRibbonImage(small), ToDisabledRibbonImage(large));
}

// Sends the complete list each time. The entries carry bare pointers to items that the element
// owns, so they hold only as long as those items do.
void ShowElementSubItems(IRibbonBackend& bar, const CRibbonButtonElement& element)
{
  std::vector<RibbonSubItem> items;
  for (const auto& item : element.GetSubItems())
    items.push_back(RibbonSubItem{item->GetID(), item->GetText(), item.get()});
  bar.SetElementSubItems(element, items);
}

// The click runs in either case; the result is false just for a color button or a class derived
// from it.
bool ClickElementFace(CRibbonBaseElement& element)
{
  element.OnClick();
  return dynamic_cast<const CMFCRibbonColorButtonEx*>(&element) == nullptr;
}

// Labels and separators made within one tick share the tick count, so only the random part keeps
// their ids apart.
std::wstring MakeGeneratedId(const std::wstring& prefix)
{
  // 32-bit arithmetic, read as unsigned.
  const std::uint32_t number = kmtutils::GetRandom() * 255u + kmtutils::GetTickCount();
  return prefix + kmtutils::ToWString(number);
}

void ThrowNotImplemented() { throw std::logic_error("not implemented"); }
void ThrowNotImplementedCapital() { throw std::logic_error("Not implemented"); }
void ThrowMustBeImplemented() { throw std::logic_error("must be implemented in derived class"); }

// The id serves as the element's first text as well, which SetText relies on to recognize a button
// without caption.
CRibbonButton::CRibbonButton(IRibbonEx* ribbon, const std::wstring& id, bool handedOver)
    : CButtonControl(ribbon, id, handedOver,
                     [&] { return new CMFCRibbonButtonEx(RequireIdentifierManager(*ribbon).GetId(id), id, -1, -1); })
{
  m_element->SetLayoutKind(CMFCRibbonButtonEx::LayoutPanel);
}

void CRibbonButton::SetText(const std::wstring& text)
{
  // A new button's text is its id, so the first caption needs no new layout.
  const bool captioned = GetId() != m_element->GetText();
  // The comparison above has to come before this line, which replaces the text it looks at. For a
  // button with id "open", the first SetText("Open file") skips the layout and a following one
  // performs it.
  m_element->SetText(text);
  Bar().SetElementText(*m_element.get(), text);
  if (!captioned)
    return;
  // Only the bar that holds the button is laid out again, and a bar that does not exist is
  // skipped.
  if (m_inStatusBar) {
    if (IRibbonBackend* statusBar = Ribbon()->GetMFCStatusBar())
      statusBar->RecalcStatusBarLayout();
  } else if (IRibbonBackend* bar = Ribbon()->GetMFCRibbonBar()) {
    bar->RecalcLayout();
  }
}

// Reads the state back from the element instead of taking an argument, so SetChecked and
// SetCheckable both send what the element really holds after the change.
void CRibbonButton::ShowChecked() { Bar().SetElementChecked(*m_element.get(), m_element->IsChecked()); }

void CRibbonButton::SetChecked(bool checked)
{
  m_element->SetChecked(checked);
  ShowChecked();
}

void CRibbonButton::SetCheckable(bool checkable)
{
  m_element->SetCheckable(checkable);
  ShowChecked();
}

// Until AdoptSubItem is called the button belongs to this method, hence the delete when setting
// the text throws. The new button takes over the parent's layout kind before it is adopted.
CRibbonButton* CRibbonButton::AddSubButton(const std::wstring& id, const std::wstring& text, int index)
{
  auto* button = new CRibbonButton(Ribbon(), id, true);
  try {
    button->SetText(text);
  } catch (...) {
    delete button;
    throw;
  }
  button->m_element->SetLayoutKind(m_element->GetLayoutKind());
  AdoptSubItem(button, button->GetElement(), index);
  return button;
}

// The caller gives no id, so one is generated. A label is not created as handed over, unlike a
// sub-button, so it is marked just before adoption, once SetText can no longer fail.
IRibbonLabel* CRibbonButton::AddSubLabel(const std::wstring& text, bool multiLine, int index)
{
  auto* label = new CRibbonLabel(Ribbon(), MakeGeneratedId(L"label"), multiLine);
  try {
    label->SetText(text);
  } catch (...) {
    delete label;
    throw;
  }
  label->MarkHandedOver();
  AdoptSubItem(label, label->GetElement(), index);
  return label;
}

bool CRibbonButton::AttachToStatusBarHook(IRibbonStatusBarEx* statusBar, bool extended)
{
  if (!AttachToStatusBarStandard(m_element, statusBar, extended))
    return false;
  // Set only after a successful attach, because SetText uses it to choose which bar to lay out.
  m_inStatusBar = true;
  return true;
}

CRibbonMainPanelButton::CRibbonMainPanelButton(IRibbonEx* ribbon, const std::wstring& id, bool handedOver)
    : CButtonControl(ribbon, id, handedOver,
                     [&] {
                       return new CMFCRibbonMainPanelButtonEx(RequireIdentifierManager(*ribbon).GetId(id), id, -1);
                     })
{
}

namespace {

int ReservedId(IRibbonEx* ribbon, int kind, const std::wstring& id)
{
  return RequireIdentifierManager(*ribbon).GetReservedId(kind, id);
}

}  // namespace

// The command number comes from the reserved ids, chosen by kind together with the id, where an
// ordinary button asks GetId with the id alone.
CRibbonUndoRedoButton::CRibbonUndoRedoButton(IRibbonEx* ribbon, const std::wstring& id, const std::wstring& text,
                                             int kind, bool handedOver)
    : CButtonControl(ribbon, id, handedOver,
                     [&] { return new CMFCRibbonUndoButtonEx(ReservedId(ribbon, kind, id), text, -1, -1); })
{
}

void CRibbonUndoRedoButton::SetDisabledHook(bool disabled)
{
  m_element->SetDisabled(disabled);
  // The quick-access strip shows the new state at once.
  Ribbon()->UpdateCommandUI();
}

// This and the following methods change the element first and refresh the command UI second; the
// other way round the refresh would show the old state.
void CRibbonUndoRedoButton::AddAction(const std::wstring& text)
{
  m_element->AddAction(text);
  Ribbon()->UpdateCommandUI();
}

void CRibbonUndoRedoButton::RemoveActions(int n)
{
  m_element->RemoveActions(n);
  Ribbon()->UpdateCommandUI();
}

void CRibbonUndoRedoButton::SetActionTexts(const std::wstring& one, const std::wstring& many,
                                           const std::wstring& cancel)
{
  m_element->SetActionTexts(one, many, cancel);
  Ribbon()->UpdateCommandUI();
}

void CRibbonUndoRedoButton::KeepActions(int n)
{
  m_element->KeepActions(n);
  Ribbon()->UpdateCommandUI();
}

CRibbonHyperLink::CRibbonHyperLink(IRibbonEx* ribbon, const std::wstring& id)
    : CElementControl(ribbon, id, false, [] { return new CMFCRibbonLinkCtrlEx(); })
{
}

CRibbonEditBox::CRibbonEditBox(IRibbonEx* ribbon, const std::wstring& id)
    : CElementControl(ribbon, id, false,
                      [&] { return new CMFCRibbonEditEx(RequireIdentifierManager(*ribbon).GetId(id), 120, id, -1); })
{
}

// Remove finds controls by id, so even a separator gets one, generated because the caller supplies
// none.
CRibbonSeparator::CRibbonSeparator(IRibbonEx* ribbon, bool horizontal, bool handedOver)
    : CElementControl(ribbon, MakeGeneratedId(L"separator"), handedOver,
                      [&] { return new CRibbonSeparatorElement(horizontal); })
{
}

// The id stays with the control: the element gets no command number from the identifier manager
// and starts with an empty text.
CRibbonLabel::CRibbonLabel(IRibbonEx* ribbon, const std::wstring& id, bool multiLine)
    : CElementControl(ribbon, id, false, [&] { return new CRibbonLabelElement(std::wstring(), multiLine); })
{
}

void CRibbonLabel::SetText(const std::wstring& text)
{
  m_element->SetText(text);
  Bar().SetElementText(*m_element.get(), text);
  // On a tab panel nothing moves; the status bar is laid out and repainted at once.
  if (!m_inStatusBar)
    return;
  if (IRibbonBackend* statusBar = Ribbon()->GetMFCStatusBar())
    statusBar->RecalcStatusBarLayout();
}

bool CRibbonLabel::AttachToStatusBarHook(IRibbonStatusBarEx* statusBar, bool extended)
{
  if (!AttachToStatusBarStandard(m_element, statusBar, extended))
    return false;
  // From here on SetText lays the status bar out again, since a new text can need a different
  // width.
  m_inStatusBar = true;
  return true;
}

}  // namespace libribbon
