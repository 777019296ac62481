#pragma once

#include <string>

#include <boost/function.hpp>

#include "libribbon/ribbon_bitmap.h"
#include "libribbon/ribbon_control_event.h"

namespace libribbon {

class IRibbonControl;
class IRibbonTabPanelEx;
class IRibbonStatusBarEx;

using RibbonEventHandler = boost::function<void(IRibbonControl&, RibbonControlEvent)>;

// What every control of the ribbon offers: its handlers, its string id, its enabled state, the
// steps that put its element into a container and its tooltip. The control kinds add their
// typed operations on top. Tooltip operations of a kind without tooltip settings do nothing
// (setters) or answer false, null or 0.
class IRibbonControl {
 public:
  virtual ~IRibbonControl() = default;
  virtual int AddEventHandler(const RibbonEventHandler& handler, int eventFilter) = 0;
  virtual void RemoveEventHandler(int cookie) = 0;
  virtual const std::wstring& GetId() const = 0;
  virtual bool IsEnabled() = 0;
  virtual void Enable(bool enable) = 0;
  // The container-facing steps answer false for a null container.
  virtual bool AttachToPanel(IRibbonTabPanelEx* panel) = 0;
  virtual bool RemoveFromStatusBar(IRibbonStatusBarEx* statusBar) = 0;
  virtual bool DetachFromPanel(IRibbonTabPanelEx* panel) = 0;
  virtual bool AttachToStatusBar(IRibbonStatusBarEx* statusBar, bool extended) = 0;
  // Whether the quick-access customisation offers the control.
  virtual void SetCustomizable(bool customizable) = 0;
  virtual void SetToolTip(const std::wstring& text) = 0;
  virtual std::wstring GetToolTip() = 0;
  virtual void SetDescription(const std::wstring& text) = 0;
  virtual std::wstring GetDescription() = 0;
  // The control keeps a copy; false without tooltip settings or for an empty picture.
  virtual bool SetToolTipPicture(const CRibbonBitmap& picture) = 0;
  virtual const CRibbonBitmap* GetToolTipPicture() = 0;
  virtual void ClearToolTipPicture() = 0;
  // 0 puts the picture left of the text, 1 above it.
  virtual void SetToolTipPictureLayout(int layout) = 0;
  virtual bool IsToolTipPictureAbove() = 0;
  virtual void SetToolTipTitleFontHeight(bool set, int height) = 0;
  virtual bool HasToolTipTitleFontHeight() = 0;
  virtual int GetToolTipTitleFontHeight() = 0;
  virtual void SetToolTipMargin(bool set, int margin) = 0;
  virtual bool HasToolTipMargin() = 0;
  virtual int GetToolTipMargin() = 0;
};

// The second face of every control: how the ribbon runs its handlers.
class IRibbonEventDispatcher {
 public:
  virtual ~IRibbonEventDispatcher() = default;
  virtual void Dispatch(RibbonControlEvent code) = 0;
  // Dispatches the code of the control's kind; kinds without a command event throw
  // std::logic_error "not implemented".
  virtual void FireCommandEvent() = 0;
};

}  // namespace libribbon
