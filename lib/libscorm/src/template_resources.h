#pragma once
// The template archives the program carries, zipped at build time from templates/ and
// embedded as resources of type "TEMPLATE" named by the archive's file name.

#include <string>

namespace libscorm {

// False when the program carries no archive of that name.
bool LoadTemplateArchive(const std::wstring& name, std::string& bytes);

}  // namespace libscorm
