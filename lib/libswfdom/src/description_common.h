#pragma once
// What the AS2 and AS3 description writers share: the value formats, the element stack and the
// parts of elements that both dialects write alike under their own names.

#include <deque>
#include <memory>
#include <set>
#include <string>

#include "fastxml/xml_node.h"
#include "kmtutils/placeholders.h"
#include "libswfdom/transform.h"

namespace libswfdom {

class CFontObject;
class CLayerObject;

namespace description {

using ElementStack = std::deque<fastxml::CXmlNodeElement*>;

// The innermost open element; there is none when an operation is called from outside.
fastxml::CXmlNodeElement& Top(const ElementStack& stack);

// Keeps an element on the stack while its children are visited, and pops exactly it. An element
// it owns (a wrapper) is closed after the pop, so it ends after everything written into it.
class CStackHelper {
public:
  CStackHelper(ElementStack& stack, fastxml::CXmlNodeElement& element);
  CStackHelper(ElementStack& stack, std::shared_ptr<fastxml::CXmlNodeElement> owned);
  ~CStackHelper();
  CStackHelper(const CStackHelper&) = delete;
  CStackHelper& operator=(const CStackHelper&) = delete;

private:
  ElementStack& stack_;
  std::shared_ptr<fastxml::CXmlNodeElement> owned_;
};

// A copy of the template with its fields filled in one pass: a value that holds "{...}" is
// written as it stands, never filled in turn.
std::wstring FillTemplate(const wchar_t* pattern, const kmtutils::PlaceholderMap& values);

// The frames that hold commands on any track of the layer, in signed order. Walking only these
// keeps a negative or huge frame number from turning into billions of empty steps.
std::set<int> CommandFrames(const CLayerObject& layer);

// A value outside the int range (or NaN) would be undefined to convert; it is clamped instead.
int ClampToInt(float value);
// Twentieths of a pixel, rounded half up in single precision: 12.5 gives "250tw".
std::wstring Twips(float pixels);
// Whole pixels, halves up.
int RoundPixels(float pixels);
inline int Flag(bool value) { return value ? 1 : 0; }

// An image's pixel size as the engines take it: rounded, and 0 x 0 when a side is too large.
struct ImageSize {
  int width;
  int height;
};
ImageSize RoundImageSize(float width, float height);

// "boldItalic", "bold", "italic" or "regular".
const wchar_t* FontStyleText(const CFontObject& font);
// The font's missing-character settings as a child of `parent`, when it has any; each
// substitute font file goes into `fileAttribute`.
void WriteMissingCharacters(fastxml::CXmlNodeElement& parent, const CFontObject& font, const wchar_t* fileAttribute);

// Attribute names of a matrix (moveX, moveY, scaleX, scaleY, skewX, skewY) and of a colour
// transform (the four additions, then the four multipliers, red, green, blue, alpha).
struct MatrixNames {
  const wchar_t* names[6];
};
struct ColorNames {
  const wchar_t* names[8];
};
// Only the parts that differ from the identity, compared in single precision.
void WriteMatrixAttributes(fastxml::CXmlNodeElement& element, const TransformMatrix& matrix, const MatrixNames& names);
// Always all eight.
void WriteColorAttributes(fastxml::CXmlNodeElement& element, const CColorTransform& color, const ColorNames& names);

}  // namespace description
}  // namespace libswfdom
