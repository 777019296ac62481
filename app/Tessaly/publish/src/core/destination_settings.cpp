/*
 * Derives the default output and quiz folders from the user's documents folder, without creating
 * either.
 */
#include "publish/destination_settings.h"

#include <kmtutils/home_folder.h>
#include <kmtutils/paths.h>
#include <kmtutils/unicode.h>

namespace publish {

CDestinationSettings::CDestinationSettings() : outputFolder_(GetDefaultOutputFolder()) {}

std::wstring GetDefaultOutputFolder()
{
  const std::wstring documents = kmtutils::GetSpecialFolder(kmtutils::CSIDL_PERSONAL, false);
  // Without a documents folder the result stays empty; appending anyway would give "/Quizzes" at
  // the root of the drive.
  return documents.empty() ? std::wstring() : documents + L"/Quizzes";
}

std::wstring GetDefaultQuizFolder()
{
  const std::wstring documents = kmtutils::GetSpecialFolder(kmtutils::CSIDL_PERSONAL, false);
  // The first existing folder wins: the output folder, then documents, then the home folder, which
  // is returned unchecked.
  for (const std::wstring& folder : {GetDefaultOutputFolder(), documents})
    if (!folder.empty() && kmtutils::DirectoryExists(folder)) return folder;
  return kmtutils::DecodeUtf8(kmtutils::HomeFolder());
}

}  // namespace publish
