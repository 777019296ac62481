/*
 * Turns stage numbers and transfer error codes into text for COnlineException and the listeners.
 */
#include "libpxonline/online_exception.h"

#include <internet/transfer.h>

#include "libpxonline/text_encoding.h"

namespace libpxonline {

std::wstring GetOnlineStageText(std::int32_t stage)
{
  // The index is the stage number, so the order is fixed: a failed read is reported as 6, "receive
  // data from server". Stages -1 and 8 give "unknown".
  static const wchar_t* const texts[] = {
      L"create thread",
      L"create internet session",
      L"create internet connection",
      L"create request to server",
      L"send request to server",
      L"process response from server",
      L"receive data from server",
      L"send data to server",
  };
  if (stage < 0 || stage >= static_cast<std::int32_t>(std::size(texts))) return L"unknown";
  return texts[stage];
}

std::wstring GetWinInetErrorText(std::uint32_t code)
{
  return Utf8ToWide(internet::ErrorText(static_cast<int>(code)));
}

}  // namespace libpxonline
