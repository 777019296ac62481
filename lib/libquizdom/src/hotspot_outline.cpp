// The points text of a free-form hot area, read once for everything that draws it.

#include <cmath>

#include "kmtutils/text.h"
#include "libquizdom/hotspot_answers.h"

namespace libquizdom {

namespace {

bool IsSeparator(wchar_t c) { return c == L',' || c == L';' || c == L' ' || (c >= L'\t' && c <= L'\r'); }

}  // namespace

// Splits the text at separators, reads one number per token and pairs the numbers in order.
// Separators are interchangeable and runs of them collapse, so "1,2;3,4" and "1 2,,3 4" both give
// (1,2) and (3,4).
std::optional<std::vector<CHotspotPoint>> ReadFreeformOutline(const std::wstring& points)
{
  std::vector<double> coordinates;
  std::size_t i = 0;
  while (i < points.size()) {
    if (IsSeparator(points[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < points.size() && !IsSeparator(points[end]))
      ++end;
    bool rest = false;
    const double value = kmtutils::ToDouble(points.substr(i, end - i), &rest);
    // One bad token rejects the whole outline; skipping it would shift later numbers into the
    // wrong pairs.
    if (rest || !std::isfinite(value))
      return std::nullopt;
    coordinates.push_back(value);
    i = end;
  }
  // Text with no numbers and an odd count such as "1,2,3" give no outline either.
  if (coordinates.empty() || coordinates.size() % 2 != 0)
    return std::nullopt;
  std::vector<CHotspotPoint> outline;
  for (std::size_t k = 0; k < coordinates.size(); k += 2)
    outline.push_back({coordinates[k], coordinates[k + 1]});
  return outline;
}

}  // namespace libquizdom
