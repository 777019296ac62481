#pragma once

#include <stdexcept>
#include <string>

#include "libribbon/event_handler_impl.h"
#include "libribbon/ribbon.h"

namespace ribbon_test {

using namespace libribbon;

// An element that counts its destruction, so a test sees who deleted it and that no one did
// twice (AddressSanitizer reports the second).
class CCountedElement : public CRibbonBaseElement {
 public:
  CCountedElement(int commandId, const std::wstring& text, int* destroyed)
      : CRibbonBaseElement(commandId, text), m_destroyed(destroyed)
  {
  }
  ~CCountedElement() override
  {
    if (m_destroyed)
      ++*m_destroyed;
  }

 private:
  int* m_destroyed;
};

// Answers of a control without element for everything but its id and containers: enabled,
// no tooltip settings.
template <class TBase>
class CPlainControl : public TBase {
 public:
  bool IsEnabled() override { return true; }
  void Enable(bool) override {}
  void SetCustomizable(bool) override {}
  void SetToolTip(const std::wstring&) override {}
  std::wstring GetToolTip() override { return {}; }
  void SetDescription(const std::wstring&) override {}
  std::wstring GetDescription() override { return {}; }
  bool SetToolTipPicture(const CRibbonBitmap&) override { return false; }
  const CRibbonBitmap* GetToolTipPicture() override { return nullptr; }
  void ClearToolTipPicture() override {}
  void SetToolTipPictureLayout(int) override {}
  bool IsToolTipPictureAbove() override { return false; }
  void SetToolTipTitleFontHeight(bool, int) override {}
  bool HasToolTipTitleFontHeight() override { return false; }
  int GetToolTipTitleFontHeight() override { return 0; }
  void SetToolTipMargin(bool, int) override {}
  bool HasToolTipMargin() override { return false; }
  int GetToolTipMargin() override { return 0; }
};

// A control with no ribbon behind it, for the collection and the dispatch.
class CProbeControl : public CPlainControl<CEventHandlerImpl<IRibbonControl>> {
 public:
  explicit CProbeControl(std::wstring id) : m_id(std::move(id)) {}
  const std::wstring& GetId() const override { return m_id; }
  void FireCommandEvent() override { Dispatch(RibbonEventButtonClick); }
  bool AttachToPanel(IRibbonTabPanelEx*) override { return false; }
  bool RemoveFromStatusBar(IRibbonStatusBarEx*) override { return false; }
  bool DetachFromPanel(IRibbonTabPanelEx*) override { return false; }
  bool AttachToStatusBar(IRibbonStatusBarEx*, bool) override { return false; }

 private:
  std::wstring m_id;
};

// A control of no dispatcher at all: the collection must refuse it.
class CBareControl : public CPlainControl<IRibbonControl> {
 public:
  int AddEventHandler(const RibbonEventHandler&, int) override { return 0; }
  void RemoveEventHandler(int) override {}
  const std::wstring& GetId() const override { return m_id; }
  bool AttachToPanel(IRibbonTabPanelEx*) override { return false; }
  bool RemoveFromStatusBar(IRibbonStatusBarEx*) override { return false; }
  bool DetachFromPanel(IRibbonTabPanelEx*) override { return false; }
  bool AttachToStatusBar(IRibbonStatusBarEx*, bool) override { return false; }

 private:
  std::wstring m_id = L"bare";
};

struct TestControlOptions {
  bool refuseAttach = false;
  int* destroyed = nullptr;
  bool hasCommandEvent = true;
};

// A control kind of the tests, built as every wrapper is: its command number from the ribbon's
// identifier manager, registered under its id while it lives, owning its element until a
// container takes it.
class CTestControl : public CPlainControl<CEventHandlerImpl<IRibbonControl>> {
 public:
  CTestControl(IRibbonEx* ribbon, const std::wstring& id, TestControlOptions options = {})
      : m_ribbon(ribbon), m_id(id), m_options(options)
  {
    const int commandId = RequireIdentifierManager(*ribbon).GetId(id);
    m_element = new CCountedElement(commandId, id, options.destroyed);
    ribbon->GetControlsCollection()->Add(id, this);
  }
  ~CTestControl() override
  {
    m_ribbon->GetControlsCollection()->Remove(m_id);
    if (!m_handedOver)
      delete m_element;
  }

  const std::wstring& GetId() const override { return m_id; }
  void FireCommandEvent() override
  {
    if (!m_options.hasCommandEvent)
      throw std::logic_error("not implemented");
    Dispatch(RibbonEventButtonClick);
  }
  bool AttachToPanel(IRibbonTabPanelEx* panel) override
  {
    if (panel == nullptr || m_options.refuseAttach || !panel->AddElement(m_element))
      return false;
    m_handedOver = true;
    return true;
  }
  bool DetachFromPanel(IRibbonTabPanelEx* panel) override
  {
    if (panel == nullptr || !panel->RemoveElement(m_element))
      return false;
    m_handedOver = false;
    return true;
  }
  bool AttachToStatusBar(IRibbonStatusBarEx* statusBar, bool extended) override
  {
    if (statusBar == nullptr || m_options.refuseAttach || !statusBar->AddElement(m_element, m_id, extended))
      return false;
    m_handedOver = true;
    return true;
  }
  // The status bar deletes what it removes; the element stays handed over.
  bool RemoveFromStatusBar(IRibbonStatusBarEx* statusBar) override
  {
    return statusBar != nullptr && statusBar->RemoveElement(m_element);
  }

  CRibbonBaseElement* Element() const { return m_element; }

 private:
  IRibbonEx* m_ribbon;
  std::wstring m_id;
  TestControlOptions m_options;
  CRibbonBaseElement* m_element = nullptr;
  bool m_handedOver = false;
};

}  // namespace ribbon_test
