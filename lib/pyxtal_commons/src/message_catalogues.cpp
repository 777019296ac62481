/*
 * Holds the one message state of the process, storing catalogues as plain pointers, so each must
 * outlive the boxes that use it.
 */
#include "pyxtal_commons/message_catalogues.h"

#include "message_state.h"

namespace pyxtal_commons {

MessageState& GetMessageState()
{
  // Built on the first call, so a setter may run at any point of start-up.
  static MessageState state;
  return state;
}

void SetMessagesCommon(IMessagesCommon* messages) { GetMessageState().common = messages; }
void SetMessagesOnline(IMessagesOnline* messages) { GetMessageState().online = messages; }
void SetMessagesLms(IMessagesLms* messages) { GetMessageState().lms = messages; }
void SetMessageCaption(const std::wstring& caption) { GetMessageState().caption = caption; }

}  // namespace pyxtal_commons
