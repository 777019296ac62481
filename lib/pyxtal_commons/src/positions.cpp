/*
 * Parses comma-separated numbers into points and rectangles, giving all zeros when the number of
 * pieces is wrong.
 */
#include "pyxtal_commons/positions.h"

#include <vector>

#include <kmtutils/encoding.h>
#include <kmtutils/text.h>

namespace pyxtal_commons {

namespace {

std::vector<int> ReadNumbers(const std::wstring& text, std::size_t count)
{
  std::vector<std::wstring> pieces;
  // Returning count zeros keeps the fixed indexing of the callers within bounds.
  if (kmtutils::Split(text, L",", pieces) != count)
    return std::vector<int>(count, 0);
  std::vector<int> numbers;
  for (const std::wstring& piece : pieces) numbers.push_back(kmtutils::ToInt(piece));
  return numbers;
}

}  // namespace

customcontrols::Point ParsePoint(const std::wstring& text)
{
  const std::vector<int> n = ReadNumbers(text, 2);
  return {n[0], n[1]};
}

customcontrols::Rect ParseRect(const std::wstring& text)
{
  const std::vector<int> n = ReadNumbers(text, 4);
  // The last two numbers are a size: "10,20,30,40" gives right 40 and bottom 60.
  return {n[0], n[1], n[0] + n[2], n[1] + n[3]};
}

}  // namespace pyxtal_commons
