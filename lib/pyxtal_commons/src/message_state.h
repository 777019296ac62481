#pragma once

#include <string>

#include "pyxtal_commons/message_catalogues.h"

namespace pyxtal_commons {

// Written once by start-up before any box is shown, then only read on the UI thread.
struct MessageState {
  IMessagesCommon* common = nullptr;
  IMessagesOnline* online = nullptr;
  IMessagesLms* lms = nullptr;
  std::wstring caption;
};

MessageState& GetMessageState();

}  // namespace pyxtal_commons
