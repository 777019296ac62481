/*
 * Holds a text in plain form, formatted form or both. Setting plain text drops the formatted copy,
 * while setting formatted text only marks the plain copy stale, and the next read derives it once
 * and caches it.
 */
#include "libquizdom/text_range.h"

#include <stdexcept>

namespace libquizdom {

CTextRange::CTextRange(const std::wstring& text) : plain_text_(text) {}

CTextRange::~CTextRange() = default;

std::wstring CTextRange::GetText() const
{
  if (!plain_text_current_) {
    // SetFormattedText is what clears the flag, so formatted_ has been set by then.
    plain_text_ = formatted_->GetText();
    plain_text_current_ = true;
  }
  return plain_text_;
}

void CTextRange::SetText(const std::wstring& text)
{
  plain_text_ = text;
  formatted_.reset();
  plain_text_current_ = true;
}

const kmtutils::htmlparser::IFormattedText& CTextRange::GetFormattedText() const
{
  if (!formatted_) throw std::logic_error("this TextRange has no formatted text");
  return *formatted_;
}

void CTextRange::SetFormattedText(const kmtutils::htmlparser::IFormattedText& text)
{
  // The copy is made first, so a failing clone leaves the range as it was.
  std::unique_ptr<kmtutils::htmlparser::IFormattedText> copy = text.Clone();
  formatted_ = std::move(copy);
  plain_text_current_ = false;
}

}  // namespace libquizdom
