#pragma once

#include <string>

#include <boost/function.hpp>

#include "libribbon/ribbon_control_event.h"

namespace libribbon {

class IRibbonControl;
class IRibbonTabPanelEx;
class IRibbonStatusBarEx;

using RibbonEventHandler = boost::function<void(IRibbonControl&, RibbonControlEvent)>;

// What every control of the ribbon offers: its handlers, its string id and the steps that put
// its element into a container. The control wrappers add their typed operations on top.
class IRibbonControl {
 public:
  virtual ~IRibbonControl() = default;
  virtual int AddEventHandler(const RibbonEventHandler& handler, int eventFilter) = 0;
  virtual void RemoveEventHandler(int cookie) = 0;
  virtual const std::wstring& GetId() const = 0;
  virtual bool AttachToPanel(IRibbonTabPanelEx* panel) = 0;
  virtual bool RemoveFromStatusBar(IRibbonStatusBarEx* statusBar) = 0;
  virtual bool DetachFromPanel(IRibbonTabPanelEx* panel) = 0;
  virtual bool AttachToStatusBar(IRibbonStatusBarEx* statusBar, bool extended) = 0;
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
