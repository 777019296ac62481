/*
 * Supplies the shared pieces used to write movie descriptions as XML. CStackHelper keeps the
 * current parent element on a stack for the length of a scope, and Top gives the element that new
 * children belong to. The number helpers bring float measures into int range and into the written
 * formats, and the Write functions build on them to put fonts, matrices and colours into elements
 * under names chosen by the caller.
 */
#include "description_common.h"

#include <cmath>
#include <limits>

#include "fastxml/xml_exception.h"
#include "kmtutils/text.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/timeline.h"

namespace libswfdom::description {

using fastxml::CXmlNodeElement;

namespace {

constexpr int kLargestImageSide = 2880;
constexpr float kTransformTolerance = 0.00001f;

}  // namespace

CXmlNodeElement& Top(const ElementStack& stack)
{
  // Calling back() on an empty deque is undefined, so this case becomes an XML exception instead.
  if (stack.empty()) throw fastxml::CXmlException();
  return *stack.back();
}

// The element is borrowed: it must outlive the helper, and closing it stays with the caller.
CStackHelper::CStackHelper(ElementStack& stack, CXmlNodeElement& element) : stack_(stack) { stack_.push_back(&element); }

CStackHelper::CStackHelper(ElementStack& stack, std::shared_ptr<CXmlNodeElement> owned)
    : stack_(stack), owned_(std::move(owned))
{
  stack_.push_back(owned_.get());
}

CStackHelper::~CStackHelper()
{
  // Removes whatever is on top, so helpers on one stack must be destroyed in reverse order of
  // creation, as nested scopes do.
  stack_.pop_back();
  if (!owned_) return;
  try {
    owned_->Close();
  } catch (const fastxml::CXmlException&) {
    // The document remembers a failed write and reports it when it is closed.
  }
}

std::wstring FillTemplate(const wchar_t* pattern, const kmtutils::PlaceholderMap& values)
{
  std::wstring text = pattern;
  return kmtutils::ReplacePlaceholders(text, values);
}

std::set<int> CommandFrames(const CLayerObject& layer)
{
  std::set<int> frames;
  // Tracks may have commands on the same frame; the set merges them into one entry.
  for (std::size_t i = 0; i < layer.GetFrameCount(); ++i)
    for (int frame : layer.GetFrame(i)->GetCommandFrames()) frames.insert(frame);
  return frames;
}

int ClampToInt(float value)
{
  // NaN fails both comparisons below and would otherwise reach the cast.
  if (std::isnan(value)) return 0;
  // The bounds differ on purpose: 2147483648 is one more than the largest int, so equality must
  // clamp, while -2147483648 is itself a valid int. The largest int has no exact float form to
  // compare with.
  if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (value < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::wstring Twips(float pixels)
{
  const float product = pixels * 20.0f;
  const float sum = product + 0.5f;
  return kmtutils::IntToWString(ClampToInt(std::floor(sum))) + L"tw";
}

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
int RoundPixels(float pixels) { return ClampToInt(std::floor(pixels + 0.5f)); }

ImageSize RoundImageSize(float width, float height)
{
  ImageSize size{RoundPixels(width), RoundPixels(height)};
  // Tested after rounding, and one large side clears both: 2880.4 by 10 stays 2880 x 10, while
  // 2880.5 rounds to 2881 and gives 0 x 0.
  if (size.width > kLargestImageSide || size.height > kLargestImageSide) size.width = size.height = 0;
  return size;
}

const wchar_t* FontStyleText(const CFontObject& font)
{
  if (font.IsBold()) return font.IsItalic() ? L"boldItalic" : L"bold";
  return font.IsItalic() ? L"italic" : L"regular";
}

void WriteMissingCharacters(CXmlNodeElement& parent, const CFontObject& font, const wchar_t* fileAttribute)
{
  // Writes no element for the default state. A mode other than 0 or 1 still produces the element,
  // but without the attribute.
  if (font.GetMissingCharactersMode() == 0 && font.GetSubstituteFonts().empty()) return;
  CXmlNodeElement missing(L"missingCharactersSubstitution", parent);
  if (font.GetMissingCharactersMode() == 1) missing.SetAttributeText(L"actionOnFailure", L"embedNothing");
  for (const auto& file : font.GetSubstituteFonts()) {
    CXmlNodeElement substitute(L"substituteFont", missing);
    substitute.SetAttributeString(fileAttribute, file);
    substitute.Close();
  }
  missing.Close();
}

void WriteMatrixAttributes(CXmlNodeElement& element, const TransformMatrix& m, const MatrixNames& names)
{
  // The tolerance applies to pixels before conversion, so a move of 0.00002 passes it and is
  // written as "0tw". Scales are compared with 1, the other parts with 0.
  if (std::fabs(m[kMoveX]) > kTransformTolerance) element.SetAttributeString(names.names[0], Twips(m[kMoveX]));
  if (std::fabs(m[kMoveY]) > kTransformTolerance) element.SetAttributeString(names.names[1], Twips(m[kMoveY]));
  if (std::fabs(m[kScaleX] - 1.0f) > kTransformTolerance) element.SetAttributeDouble(names.names[2], m[kScaleX]);
  if (std::fabs(m[kScaleY] - 1.0f) > kTransformTolerance) element.SetAttributeDouble(names.names[3], m[kScaleY]);
  if (std::fabs(m[kSkewX]) > kTransformTolerance) element.SetAttributeDouble(names.names[4], m[kSkewX]);
  if (std::fabs(m[kSkewY]) > kTransformTolerance) element.SetAttributeDouble(names.names[5], m[kSkewY]);
}

void WriteColorAttributes(CXmlNodeElement& element, const CColorTransform& c, const ColorNames& names)
{
  element.SetAttributeInt(names.names[0], c.addRed);
  element.SetAttributeInt(names.names[1], c.addGreen);
  element.SetAttributeInt(names.names[2], c.addBlue);
  element.SetAttributeInt(names.names[3], c.addAlpha);
  element.SetAttributeDouble(names.names[4], c.multRed);
  element.SetAttributeDouble(names.names[5], c.multGreen);
  element.SetAttributeDouble(names.names[6], c.multBlue);
  element.SetAttributeDouble(names.names[7], c.multAlpha);
}

}  // namespace libswfdom::description
