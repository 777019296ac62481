#pragma once

#include <string>

#include "libribbon/control_impl.h"

namespace libribbon {

// A button of a panel, a status bar, a menu or the quick-access strip. Its text is its id
// until a caption is set; the first caption lays nothing out, every later one does.
class CRibbonButton : public CButtonControl<IRibbonButtonEx, CMFCRibbonButtonEx> {
 public:
  // handedOver: the caller puts the element in place itself (a menu, the quick-access strip).
  CRibbonButton(IRibbonEx* ribbon, const std::wstring& id, bool handedOver);

  void FireCommandEvent() override { Dispatch(RibbonEventButtonClick); }
  void SetText(const std::wstring& text) override;
  bool IsChecked() override { return m_element->IsChecked(); }
  void SetChecked(bool checked) override;
  bool IsCheckable() override { return m_element->IsCheckable(); }
  void SetCheckable(bool checkable) override;
  CRibbonButton* AddSubButton(const std::wstring& id, const std::wstring& text, int index) override;
  IRibbonLabel* AddSubLabel(const std::wstring& text, bool multiLine, int index) override;
  CMFCRibbonButtonEx* GetButtonElement() override { return m_element.get(); }
  // Its element now belongs to the container it was given to (a group, a menu).
  void MarkHandedOver() { m_element.SetHandedOver(true); }

 protected:
  bool AttachToStatusBarHook(IRibbonStatusBarEx* statusBar, bool extended) override;

 private:
  void ShowChecked();

  bool m_inStatusBar = false;
};

// A button of the application menu; it keeps its enabled state as the menu shows it.
class CRibbonMainPanelButton : public CButtonControl<IControlEx<IRibbonMainPanelButton>, CMFCRibbonMainPanelButtonEx> {
 public:
  CRibbonMainPanelButton(IRibbonEx* ribbon, const std::wstring& id, bool handedOver);

  void FireCommandEvent() override { Dispatch(RibbonEventButtonClick); }
  bool IsChecked() override { return m_element->IsChecked(); }
  void SetChecked(bool checked) override { m_element->SetChecked(checked); }
  bool IsCheckable() override { return m_element->IsCheckable(); }
  void SetCheckable(bool checkable) override { m_element->SetCheckable(checkable); }
  void SetSmallImageIndex(int index) override { SetImageIndex(index, false); }

 protected:
  // Always enabled.
  void SetDisabledHook(bool) override {}
  bool IsDisabledHook() override { return false; }
};

// Undo (kind 7) or redo (kind 8): the command number is the kind's reserved one unless the id
// already has a number. Its element lives on the quick-access strip, never on a panel.
class CRibbonUndoRedoButton : public CButtonControl<IRibbonUndoRedoButtonEx, CMFCRibbonUndoButtonEx> {
 public:
  CRibbonUndoRedoButton(IRibbonEx* ribbon, const std::wstring& id, const std::wstring& text, int kind,
                        bool handedOver);

  void FireCommandEvent() override { Dispatch(RibbonEventUndoRedo); }
  void AddAction(const std::wstring& text) override;
  int GetLastActionCount() override { return CMFCRibbonUndoButtonEx::GetLastActionCount(); }
  void RemoveActions(int n) override;
  void SetActionTexts(const std::wstring& one, const std::wstring& many, const std::wstring& cancel) override;
  void SetMaxMenuWidth(int width) override { m_element->SetMaxMenuWidth(width); }
  void KeepActions(int n) override;

 protected:
  bool AttachToPanelHook(IRibbonTabPanelEx*) override { return HandOver(); }
  bool AttachToStatusBarHook(IRibbonStatusBarEx*, bool) override { return HandOver(); }
  void SetDisabledHook(bool disabled) override;

 private:
  bool HandOver()
  {
    m_element.SetHandedOver(true);
    return true;
  }
};

// A link; no operation reads its element as a button, so those throw "Not implemented".
class CRibbonHyperLink
    : public CElementControl<IRibbonButtonImpl<IControlEx<IRibbonHyperLink>, CMFCRibbonButtonEx>,
                             CMFCRibbonLinkCtrlEx> {
 public:
  CRibbonHyperLink(IRibbonEx* ribbon, const std::wstring& id);

  void FireCommandEvent() override { ThrowNotImplemented(); }
  IRibbonButton* AddSubButton(const std::wstring&, const std::wstring&, int) override
  {
    ThrowNotImplementedCapital();
  }
  void SetAlwaysShowDescription(bool) override { ThrowNotImplemented(); }

 protected:
  CRibbonBaseElement* QueryElement() override { ThrowNotImplementedCapital(); }
  CMFCRibbonButtonEx* ButtonElement() override { ThrowNotImplementedCapital(); }
  CMFCRibbonButtonEx* QueryButtonElement() override { ThrowNotImplementedCapital(); }
};

// An edit box 120 pixels wide whose label is its id.
class CRibbonEditBox : public CElementControl<IRibbonControlImpl<IControlEx<IRibbonEditBox>>, CMFCRibbonEditEx> {
 public:
  CRibbonEditBox(IRibbonEx* ribbon, const std::wstring& id);

  void FireCommandEvent() override { ThrowNotImplemented(); }
};

// A separator line; it makes its own id and cannot be disabled.
class CRibbonSeparator
    : public CElementControl<IRibbonControlImpl<IControlEx<IRibbonSeparator>>, CRibbonSeparatorElement> {
 public:
  CRibbonSeparator(IRibbonEx* ribbon, bool horizontal, bool handedOver);

  void FireCommandEvent() override {}

 protected:
  // Always enabled.
  void SetDisabledHook(bool) override {}
  bool IsDisabledHook() override { return false; }
};

// A text without command; empty until set.
class CRibbonLabel : public CElementControl<IRibbonControlImpl<IRibbonLabelEx>, CRibbonLabelElement> {
 public:
  CRibbonLabel(IRibbonEx* ribbon, const std::wstring& id, bool multiLine);

  void FireCommandEvent() override { ThrowNotImplemented(); }
  std::wstring GetText() override { return m_element->GetText(); }
  void SetText(const std::wstring& text) override;
  void MarkHandedOver() override { m_element.SetHandedOver(true); }

 protected:
  bool AttachToStatusBarHook(IRibbonStatusBarEx* statusBar, bool extended) override;
  // Always enabled.
  void SetDisabledHook(bool) override {}
  bool IsDisabledHook() override { return false; }

 private:
  bool m_inStatusBar = false;
};

}  // namespace libribbon
