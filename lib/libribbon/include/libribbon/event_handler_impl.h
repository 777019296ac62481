#pragma once

#include <map>

#include "libribbon/ribbon_control.h"

namespace libribbon {

// The handler store every control kind shares, over the control's interface.
template <class TInterface>
class CEventHandlerImpl : public TInterface, public IRibbonEventDispatcher {
 public:
  int AddEventHandler(const RibbonEventHandler& handler, int eventFilter) override
  {
    ++m_lastCookie;
    m_handlers[m_lastCookie] = Handler{handler, eventFilter};
    return m_lastCookie;
  }

  void RemoveEventHandler(int cookie) override { m_handlers.erase(cookie); }

  void Dispatch(RibbonControlEvent code) override
  {
    // A handler may remove itself or others while it runs, so the next one is looked up
    // again after each call instead of keeping an iterator that the removal may free.
    auto it = m_handlers.begin();
    while (it != m_handlers.end()) {
      const int cookie = it->first;
      if (it->second.filter == 0 || it->second.filter == code) {
        RibbonEventHandler handler = it->second.handler;
        handler(static_cast<IRibbonControl&>(*this), code);
      }
      it = m_handlers.upper_bound(cookie);
    }
  }

 private:
  struct Handler {
    RibbonEventHandler handler;
    int filter = 0;
  };
  std::map<int, Handler> m_handlers;
  int m_lastCookie = 0;
};

}  // namespace libribbon
