/*
 * Creates controls for a panel or a status bar and looks them up and removes them again. Each Add
 * method only names the control class and its constructor arguments and leaves the rest to
 * AddControl. How a control is attached or detached is decided by the two derived classes at the
 * end, one for panels and one for status bars.
 */
#include "libribbon/ribbon_panel_controls.h"

#include "libribbon/ribbon_buttons.h"
#include "libribbon/value_controls.h"

namespace libribbon {

IRibbonButtonsGroup* IRibbonPanelControlsImpl::AddButtonsGroup(const std::wstring& id)
{
  return AddControl<CRibbonButtonsGroup>(id);
}
IRibbonButton* IRibbonPanelControlsImpl::AddButton(const std::wstring& id)
{
  // The false says that the control is not handed over, unlike the buttons which the quick access
  // panel and the application menu create for themselves.
  return AddControl<CRibbonButton>(id, false);
}
IRibbonEditBox* IRibbonPanelControlsImpl::AddEditBox(const std::wstring& id)
{
  return AddControl<CRibbonEditBox>(id);
}
IRibbonCheckBox* IRibbonPanelControlsImpl::AddCheckBox(const std::wstring& id)
{
  return AddControl<CRibbonCheckBox>(id);
}
IRibbonLabel* IRibbonPanelControlsImpl::AddLabel(const std::wstring& id, bool multiLine)
{
  return AddControl<CRibbonLabel>(id, multiLine);
}
IRibbonComboBox* IRibbonPanelControlsImpl::AddComboBox(const std::wstring& id, const std::wstring& label,
                                                       bool hasEditBox, int width)
{
  return AddControl<CRibbonComboBox>(id, label, hasEditBox, width);
}
IRibbonComboBox* IRibbonPanelControlsImpl::AddFontComboBox(const std::wstring& id)
{
  return AddControl<CRibbonFontComboBox>(id);
}
IRibbonGallery* IRibbonPanelControlsImpl::AddGallery(const std::wstring& id) { return AddControl<CRibbonGallery>(id); }
IRibbonColorPicker* IRibbonPanelControlsImpl::AddColorPicker(const std::wstring& id, const std::wstring& text)
{
  return AddControl<CRibbonColorPicker>(id, text);
}
IRibbonHyperLink* IRibbonPanelControlsImpl::AddHyperLink(const std::wstring& id)
{
  return AddControl<CRibbonHyperLink>(id);
}
IRibbonSlider* IRibbonPanelControlsImpl::AddSlider(const std::wstring& id, int setting)
{
  return AddControl<CRibbonSlider>(id, setting);
}
IRibbonSeparator* IRibbonPanelControlsImpl::AddSeparator(bool horizontal)
{
  return AddControl<CRibbonSeparator>(horizontal, false);
}

// A negative number passed by a caller turns into a huge unsigned one and so gives null as well.
IRibbonControl* IRibbonPanelControlsImpl::GetAt(unsigned index)
{
  return index < m_controls.size() ? m_controls[index].get() : nullptr;
}

int IRibbonPanelControlsImpl::GetCount() { return static_cast<int>(m_controls.size()); }

// Goes through the whole list, so with ids a, b, b both entries named b are removed. An unknown id
// changes nothing.
void IRibbonPanelControlsImpl::Remove(const std::wstring& id)
{
  for (auto it = m_controls.begin(); it != m_controls.end();) {
    if ((*it)->GetId() == id) {
      // Detaching comes first because erasing may drop the last reference to the control. The
      // result is not looked at: the entry leaves the list either way.
      DetachControl(*it);
      it = m_controls.erase(it);
    } else {
      ++it;
    }
  }
}

bool CRibbonPanelControls::AttachControl(const boost::shared_ptr<IRibbonControl>& control)
{
  return control->AttachToPanel(m_panel);
}

bool CRibbonPanelControls::DetachControl(const boost::shared_ptr<IRibbonControl>& control)
{
  return control->DetachFromPanel(m_panel);
}

// The area is fixed at construction; CRibbonStatusBar creates one such list for its main area and
// one for the extended area.
CRibbonStatusBarControls::CRibbonStatusBarControls(IRibbonStatusBarEx* statusBar, bool extended)
    : IRibbonPanelControlsImpl(statusBar->GetRibbon()), m_statusBar(statusBar), m_extended(extended)
{
}

bool CRibbonStatusBarControls::AttachControl(const boost::shared_ptr<IRibbonControl>& control)
{
  return control->AttachToStatusBar(m_statusBar, m_extended);
}

// The area is not passed on: CRibbonStatusBar holds the elements of both areas in one list and
// finds them by pointer.
bool CRibbonStatusBarControls::DetachControl(const boost::shared_ptr<IRibbonControl>& control)
{
  return control->RemoveFromStatusBar(m_statusBar);
}

}  // namespace libribbon
