/*
 * Fetches a template archive from the program's embedded resources and turns the loader's
 * exception into a false return with an emptied buffer, so no earlier content remains.
 */
#include "template_resources.h"

#include "kmtutils/error.h"
#include "kmtutils/resources.h"

namespace libscorm {

bool LoadTemplateArchive(const std::wstring& name, std::string& bytes)
{
  try {
    const auto data = kmtutils::LoadResourceData(kmtutils::GetProgramModule(), L"TEMPLATE", name,
                                                 kmtutils::kLangEnglishUs);
    bytes.assign(data.begin(), data.end());
    return true;
  } catch (const kmtutils::error&) {
    bytes.clear();
    return false;
  }
}

}  // namespace libscorm
