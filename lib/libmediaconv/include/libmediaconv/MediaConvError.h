#pragma once
// The media conversion client's exceptions.

#include <kmtutils/error.h>

namespace libmediaconv {

class CMediaConvError : public kmtutils::error {
public:
  explicit CMediaConvError(const std::wstring& message) : kmtutils::error(message, __FILE__, __LINE__) {}
};

// A conversion that could not write its output file (the server answered 0x80070780).
class CMediaConvErrorWriteOutputFile : public CMediaConvError {
public:
  explicit CMediaConvErrorWriteOutputFile(const std::wstring& message) : CMediaConvError(message) {}
};

}  // namespace libmediaconv
