/*
 * Turns exceptions into message text, adding nested causes to a general message unless the
 * exception brings its own publish text.
 */
#include "publish/publish_exceptions.h"

#include <exception>

#include "kmtutils/encoding.h"
#include "kmtutils/error.h"
#include "libi18n/global_translator.h"

namespace publish {

std::wstring DescribeCause(const std::exception& error)
{
  const auto* own = dynamic_cast<const kmtutils::error*>(&error);
  std::wstring cause = own != nullptr ? own->message() : kmtutils::AnsiToWString(error.what());
  try {
    // Does nothing without a nested exception, which ends the recursion. "A" wrapping "B" gives
    // "A: B".
    std::rethrow_if_nested(error);
  } catch (const std::exception& nested) {
    const std::wstring inner = DescribeCause(nested);
    if (!inner.empty()) cause = cause.empty() ? inner : cause + L": " + inner;
  } catch (...) {
  }
  return cause;
}

std::wstring DescribeCurrentPublishError()
{
  const std::wstring message = libi18n::TranslateString(L"IDS_QUIZ_CONVERT_ERROR");
  std::wstring cause;
  try {
    // Rethrows the exception being handled, so call this only from a catch block; elsewhere it
    // terminates the program.
    throw;
  } catch (const CQuizPublishException& e) {
    return e.GetText();
  } catch (const std::exception& e) {
    cause = DescribeCause(e);
  } catch (...) {
  }
  return cause.empty() ? message : message + L" (" + cause + L")";
}

}  // namespace publish
