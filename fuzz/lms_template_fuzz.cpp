// Descriptions of LMS template archives ("template.xml"): any bytes give a description or the
// template's own failure, never another exception.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "kmtutils/temporary_folder.h"
#include "libscorm/scorm_exception.h"
#include "libscorm/template_info.h"
#include "xerces_platform/initializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static xerces_platform::CInitializer xerces;
  // Removed when the process ends.
  static kmtutils::temporary_folder folder;
  if (folder.GetPath().empty()) folder.CreateUnique(kmtutils::GetTempFolder(), L"fuzz-lms-template", L"", 100);
  const std::wstring path = folder.GetPath() + L"/template.xml";
  if (!kmtutils::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  try {
    const auto info = libscorm::CreateTemplateInfo(path);
    if (info->GetPath() != path) std::abort();
  } catch (const libscorm::CScormException& error) {
    if (error.GetMessage().empty()) std::abort();
  }
  return 0;
}
