#include "publish/destination_settings.h"

#include <kmtutils/paths.h>

namespace publish {

CDestinationSettings::CDestinationSettings() : outputFolder_(GetDefaultOutputFolder()) {}

std::wstring GetDefaultOutputFolder()
{
  const std::wstring documents = kmtutils::GetSpecialFolder(kmtutils::CSIDL_PERSONAL, false);
  return documents.empty() ? std::wstring() : documents + L"/Quizzes";
}

}  // namespace publish
