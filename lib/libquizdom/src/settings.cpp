/*
 * Holds the quiz and skin settings and takes them back to their empty state. Set marks a passing
 * score as defined; while that mark is off, both getters throw std::logic_error instead of
 * returning a leftover value. Clearing a group drops its texts before the messages they may refer
 * to.
 */
#include "libquizdom/settings.h"

#include <stdexcept>

namespace libquizdom {

namespace {

// Message texts first: they refer to messages, which may go next.
void ClearTexts(ITexts& texts)
{
  texts.GetMessageTexts().Clear();
  texts.GetStaticTexts().Clear();
  texts.GetQuizTexts().Clear();
}

}  // namespace

std::uint32_t CPassingScoreSettings::GetValue() const
{
  if (!defined_) throw std::logic_error("passing score undefined");
  return value_;
}

unsigned char CPassingScoreSettings::GetUnit() const
{
  if (!defined_) throw std::logic_error("passing score undefined");
  return unit_;
}

void CPassingScoreSettings::Set(std::uint32_t value, unsigned char unit)
{
  value_ = value;
  unit_ = unit;
  defined_ = true;
}

void CQuizSettings::Clear()
{
  ClearTexts(texts_);
  video_.SetFormat(kEmbeddedSwfVideo);
  passing_score_.Reset();
  normalize_score_ = false;
  maximal_score_ = 0;
}

void CSkinSettings::Clear()
{
  ClearTexts(texts_);
  messages_.Clear();
}

}  // namespace libquizdom
