#pragma once

#include <string>

#include "kmtutils/unicode.h"

namespace libLumbrel {

// The bytes the system calls take: UTF-8, "\" read as "/".
inline std::string NativePath(const std::wstring& path)
{
  std::string native = kmtutils::EncodeUtf8(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

}  // namespace libLumbrel
