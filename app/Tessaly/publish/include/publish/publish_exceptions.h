#pragma once
// The errors of a publish step: a message with an optional detail, shown by the publisher as
// one box, and the user's cancel, which unwinds the step without a box.

#include <exception>
#include <string>

namespace publish {

class CQuizPublishException {
public:
  explicit CQuizPublishException(std::wstring message, std::wstring detail = {})
      : message_(std::move(message)), detail_(std::move(detail))
  {
  }
  const std::wstring& GetMessage() const { return message_; }
  const std::wstring& GetDetail() const { return detail_; }
  // The message, then " (" detail ")" when there is a detail: what the error box shows.
  std::wstring GetText() const { return detail_.empty() ? message_ : message_ + L" (" + detail_ + L")"; }

private:
  std::wstring message_;
  std::wstring detail_;
};

class CInterruptedException {};

// What went wrong, with the causes nested in it: "quiz parsing error: <the parser's words>".
std::wstring DescribeCause(const std::exception& error);

// Inside a catch block: the text of the publish error box for the exception being handled.
// A publish error gives its own text; anything else the translated "IDS_QUIZ_CONVERT_ERROR"
// followed by " (" + its cause + ")" when it has one, so the author learns what went wrong.
std::wstring DescribeCurrentPublishError();

}  // namespace publish
