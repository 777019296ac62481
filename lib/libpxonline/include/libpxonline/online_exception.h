#pragma once
// The failure of one transport step, with its stage code and text.

#include <cstdint>
#include <string>

namespace libpxonline {

class COnlineException {
public:
  COnlineException(std::int32_t stage, std::wstring text) : stage_(stage), text_(std::move(text)) {}
  virtual ~COnlineException() = default;

  std::int32_t GetStage() const { return stage_; }
  const std::wstring& GetText() const { return text_; }

private:
  std::int32_t stage_;
  std::wstring text_;
};

// 0 "create thread" ... 7 "send data to server"; any other code gives "unknown".
std::wstring GetOnlineStageText(std::int32_t stage);

// The transport's error code as decimal text, followed by ": " and the transport's own text
// for it when it has one.
std::wstring GetWinInetErrorText(std::uint32_t code);

}  // namespace libpxonline
