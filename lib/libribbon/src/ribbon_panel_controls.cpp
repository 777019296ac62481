#include "libribbon/ribbon_panel_controls.h"

#include <stdexcept>

#include "libribbon/ribbon_buttons.h"

namespace libribbon {

namespace {

[[noreturn]] void NotImplemented() { throw std::logic_error("not implemented"); }

}  // namespace

IRibbonButtonsGroup* IRibbonPanelControlsImpl::AddButtonsGroup(const std::wstring&) { NotImplemented(); }
IRibbonButton* IRibbonPanelControlsImpl::AddButton(const std::wstring& id)
{
  return AddControl<CRibbonButton>(id, false);
}
IRibbonEditBox* IRibbonPanelControlsImpl::AddEditBox(const std::wstring& id)
{
  return AddControl<CRibbonEditBox>(id);
}
IRibbonCheckBox* IRibbonPanelControlsImpl::AddCheckBox(const std::wstring&) { NotImplemented(); }
IRibbonLabel* IRibbonPanelControlsImpl::AddLabel(const std::wstring& id, bool multiLine)
{
  return AddControl<CRibbonLabel>(id, multiLine);
}
IRibbonComboBox* IRibbonPanelControlsImpl::AddComboBox(const std::wstring&, const std::wstring&, bool, int)
{
  NotImplemented();
}
IRibbonComboBox* IRibbonPanelControlsImpl::AddFontComboBox(const std::wstring&) { NotImplemented(); }
IRibbonGallery* IRibbonPanelControlsImpl::AddGallery(const std::wstring&) { NotImplemented(); }
IRibbonColorPicker* IRibbonPanelControlsImpl::AddColorPicker(const std::wstring&, const std::wstring&)
{
  NotImplemented();
}
IRibbonHyperLink* IRibbonPanelControlsImpl::AddHyperLink(const std::wstring& id)
{
  return AddControl<CRibbonHyperLink>(id);
}
IRibbonSlider* IRibbonPanelControlsImpl::AddSlider(const std::wstring&, int) { NotImplemented(); }
IRibbonSeparator* IRibbonPanelControlsImpl::AddSeparator(bool horizontal)
{
  return AddControl<CRibbonSeparator>(horizontal, false);
}

IRibbonControl* IRibbonPanelControlsImpl::GetAt(unsigned index)
{
  return index < m_controls.size() ? m_controls[index].get() : nullptr;
}

int IRibbonPanelControlsImpl::GetCount() { return static_cast<int>(m_controls.size()); }

void IRibbonPanelControlsImpl::Remove(const std::wstring& id)
{
  for (auto it = m_controls.begin(); it != m_controls.end();) {
    if ((*it)->GetId() == id) {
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

CRibbonStatusBarControls::CRibbonStatusBarControls(IRibbonStatusBarEx* statusBar, bool extended)
    : IRibbonPanelControlsImpl(statusBar->GetRibbon()), m_statusBar(statusBar), m_extended(extended)
{
}

bool CRibbonStatusBarControls::AttachControl(const boost::shared_ptr<IRibbonControl>& control)
{
  return control->AttachToStatusBar(m_statusBar, m_extended);
}

bool CRibbonStatusBarControls::DetachControl(const boost::shared_ptr<IRibbonControl>& control)
{
  return control->RemoveFromStatusBar(m_statusBar);
}

}  // namespace libribbon
