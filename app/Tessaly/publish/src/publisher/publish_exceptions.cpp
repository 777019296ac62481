#include "publish/publish_exceptions.h"

#include <exception>

#include "kmtutils/encoding.h"
#include "kmtutils/error.h"
#include "libi18n/global_translator.h"

namespace publish {

std::wstring DescribeCurrentPublishError()
{
  const std::wstring message = libi18n::TranslateString(L"IDS_QUIZ_CONVERT_ERROR");
  std::wstring cause;
  try {
    throw;
  } catch (const CQuizPublishException& e) {
    return e.GetText();
  } catch (const kmtutils::error& e) {
    cause = e.message();
  } catch (const std::exception& e) {
    cause = kmtutils::AnsiToWString(e.what());
  } catch (...) {
  }
  return cause.empty() ? message : message + L" (" + cause + L")";
}

}  // namespace publish
