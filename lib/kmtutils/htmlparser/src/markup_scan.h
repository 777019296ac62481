#pragma once
// A pass over markup that follows RapidXml's grammar step by step without building anything.
// RapidXml recurses once per open element and drops text made only of white space, so the
// parser runs this pass first: it refuses markup nested too deeply before RapidXml sees it,
// and it marks white-space-only text so that RapidXml keeps it.

#include <cstddef>

namespace kmtutils::htmlparser::detail {

// Stands in the scanned buffer for every character that RapidXml's byte tables would
// misread (anything above U+00FF); no table gives it a meaning.
constexpr wchar_t kNeutralChar = L'\x80';

enum class ScanStatus { kWellFormed, kMalformed, kTooDeep };

struct ScanResult {
  ScanStatus status = ScanStatus::kWellFormed;
  // What RapidXml builds from the marked buffer, for tests that compare the two.
  std::size_t elements = 0;
  std::size_t dataNodes = 0;
  std::size_t cdataNodes = 0;
};

// `buffer` is zero-terminated and holds no character above U+00FF. The first character of each
// white-space-only run of element content becomes kNeutralChar. Stops at the first point where
// RapidXml would raise its parse error, or when more than `maxDepth` elements are open.
ScanResult ScanMarkup(wchar_t* buffer, std::size_t maxDepth);

}  // namespace kmtutils::htmlparser::detail
