#pragma once
// Writes a formatted-text model as Flash HTML text, and maps its font faces to embedded-font
// resources before that.

#include <string>

#include "kmtutils/htmlparser/font_resources.h"
#include "kmtutils/htmlparser/formatted_text.h"

namespace kmtutils::htmlparser {

class CFormattedTextWriter {
public:
  // Names in lower case, values between double quotes, nothing between the elements. A
  // double quote inside a value and "<" inside a text are written as references, so the
  // result always parses again.
  std::wstring Write(const IFormattedText& text) const;

  // Sets the face of every font tag to the id of its family's resource and adds the
  // characters of each range to the resource's character set for the range's style. A font
  // tag without a face keeps its attributes and adds no characters.
  void ApplyFontResources(IFormattedText& text, IFontResources& resources) const;
};

}  // namespace kmtutils::htmlparser
