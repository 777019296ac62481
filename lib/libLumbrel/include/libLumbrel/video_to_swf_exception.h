#pragma once
// A quiz video that could not be turned into a movie. Its text names the video and what the
// media conversion said, so that the publish error box can tell the author which one failed.

#include <stdexcept>
#include <string>

#include "kmtutils/unicode.h"

namespace libvideotoswf {

class CVideoToSwfException : public std::runtime_error {
public:
  // what() is the conversion's message in UTF-8.
  CVideoToSwfException(const std::wstring& text, const std::wstring& videoPath)
      : std::runtime_error(kmtutils::EncodeUtf8(text)), text_(text), videoPath_(videoPath)
  {
  }
  const std::wstring& GetText() const { return text_; }
  const std::wstring& GetVideoPath() const { return videoPath_; }

private:
  std::wstring text_;
  std::wstring videoPath_;
};

}  // namespace libvideotoswf
