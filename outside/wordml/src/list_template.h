#pragma once
// List templates: the level definitions a list's paragraphs share (a w:abstractNum).

#include "wordexport/word_application.h"

namespace xmldoc {
class CXmlNode;
}

namespace wordml {

// Word's first bullet-gallery template: one level, "•" hanging a quarter inch before the text,
// which stands half an inch in.
class CListTemplate : public wordexport::IWordListTemplate {
public:
  // The levels into a w:abstractNum element.
  void WriteLevels(xmldoc::CXmlNode& abstractList) const;
};

}  // namespace wordml
