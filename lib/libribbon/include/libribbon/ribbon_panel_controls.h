#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "libribbon/ribbon.h"

namespace libribbon {

class IRibbonButtonsGroup;
class IRibbonButton;
class IRibbonEditBox;
class IRibbonCheckBox;
class IRibbonLabel;
class IRibbonComboBox;
class IRibbonGallery;
class IRibbonColorPicker;
class IRibbonHyperLink;
class IRibbonSlider;
class IRibbonSeparator;

// The factory every container of controls offers: a tab panel, each area of the status bar.
// An add operation answers the new control, or null when the container did not take it.
class IRibbonPanelControls {
 public:
  virtual ~IRibbonPanelControls() = default;
  virtual IRibbonButtonsGroup* AddButtonsGroup(const std::wstring& id) = 0;
  virtual IRibbonButton* AddButton(const std::wstring& id) = 0;
  virtual IRibbonEditBox* AddEditBox(const std::wstring& id) = 0;
  virtual IRibbonCheckBox* AddCheckBox(const std::wstring& id) = 0;
  virtual IRibbonLabel* AddLabel(const std::wstring& id, bool multiLine) = 0;
  virtual IRibbonComboBox* AddComboBox(const std::wstring& id, const std::wstring& label, bool hasEditBox,
                                       int width) = 0;
  virtual IRibbonComboBox* AddFontComboBox(const std::wstring& id) = 0;
  virtual IRibbonGallery* AddGallery(const std::wstring& id) = 0;
  virtual IRibbonColorPicker* AddColorPicker(const std::wstring& id, const std::wstring& text) = 0;
  virtual IRibbonHyperLink* AddHyperLink(const std::wstring& id) = 0;
  virtual IRibbonSlider* AddSlider(const std::wstring& id, int setting) = 0;
  virtual IRibbonSeparator* AddSeparator(bool horizontal) = 0;
  virtual IRibbonControl* GetAt(unsigned index) = 0;  // null when out of range
  virtual int GetCount() = 0;
  // Detaches and drops every control with the id.
  virtual void Remove(const std::wstring& id) = 0;
};

// The factory's one algorithm; subclasses say how a control goes into their container and out.
class IRibbonPanelControlsImpl : public IRibbonPanelControls {
 public:
  explicit IRibbonPanelControlsImpl(IRibbonEx* ribbon) : m_ribbon(ribbon) {}

  IRibbonButtonsGroup* AddButtonsGroup(const std::wstring& id) override;
  IRibbonButton* AddButton(const std::wstring& id) override;
  IRibbonEditBox* AddEditBox(const std::wstring& id) override;
  IRibbonCheckBox* AddCheckBox(const std::wstring& id) override;
  IRibbonLabel* AddLabel(const std::wstring& id, bool multiLine) override;
  IRibbonComboBox* AddComboBox(const std::wstring& id, const std::wstring& label, bool hasEditBox,
                               int width) override;
  IRibbonComboBox* AddFontComboBox(const std::wstring& id) override;
  IRibbonGallery* AddGallery(const std::wstring& id) override;
  IRibbonColorPicker* AddColorPicker(const std::wstring& id, const std::wstring& text) override;
  IRibbonHyperLink* AddHyperLink(const std::wstring& id) override;
  IRibbonSlider* AddSlider(const std::wstring& id, int setting) override;
  IRibbonSeparator* AddSeparator(bool horizontal) override;
  IRibbonControl* GetAt(unsigned index) override;
  int GetCount() override;
  void Remove(const std::wstring& id) override;

  // Makes a wrapper for this factory's ribbon, attaches it and keeps it. A wrapper the container
  // refuses is dropped at once: its destructor unregisters its id and deletes its element.
  // Exceptions of the wrapper's constructor pass through.
  template <class TControl, class... Args>
  TControl* AddControl(Args&&... args)
  {
    auto* raw = new TControl(m_ribbon, std::forward<Args>(args)...);
    boost::shared_ptr<IRibbonControl> control(raw);
    if (!AttachControl(control))
      return nullptr;
    m_controls.push_back(control);
    return raw;
  }

 protected:
  virtual bool AttachControl(const boost::shared_ptr<IRibbonControl>& control) = 0;
  virtual bool DetachControl(const boost::shared_ptr<IRibbonControl>& control) = 0;

  IRibbonEx* m_ribbon;

 private:
  std::vector<boost::shared_ptr<IRibbonControl>> m_controls;
};

class CRibbonPanelControls : public IRibbonPanelControlsImpl {
 public:
  CRibbonPanelControls(IRibbonEx* ribbon, IRibbonTabPanelEx* panel) : IRibbonPanelControlsImpl(ribbon), m_panel(panel)
  {
  }

 protected:
  bool AttachControl(const boost::shared_ptr<IRibbonControl>& control) override;
  bool DetachControl(const boost::shared_ptr<IRibbonControl>& control) override;

 private:
  IRibbonTabPanelEx* m_panel;
};

class CRibbonStatusBarControls : public IRibbonPanelControlsImpl {
 public:
  // extended: the right-hand area; otherwise the main area on the left.
  CRibbonStatusBarControls(IRibbonStatusBarEx* statusBar, bool extended);

 protected:
  bool AttachControl(const boost::shared_ptr<IRibbonControl>& control) override;
  bool DetachControl(const boost::shared_ptr<IRibbonControl>& control) override;

 private:
  IRibbonStatusBarEx* m_statusBar;
  bool m_extended;
};

}  // namespace libribbon
