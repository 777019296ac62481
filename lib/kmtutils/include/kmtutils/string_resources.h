#pragma once
// The program's string table: numbered texts (page addresses, positions, fixed messages)
// kept in one file of the repository and embedded as resource STRING 1 per language.
//
// The file is UTF-8 text, one entry a line: the number, blanks, and the text in double
// quotes, where \" \\ \n \r and \t stand for themselves as in C. Empty lines and lines
// starting with "//" are skipped.

#include <map>
#include <string>
#include <string_view>

#include "kmtutils/resources.h"

namespace kmtutils {

inline const ResourceName RT_STRING{6};

// The strings 375 to 377 are the follow-us pages of ProductWebSettings, in their order.
constexpr unsigned kFollowUsPageString = 375;

// The text of the string in the language, else in US English; "" when neither table holds
// it. Throws kmtutils::error when an embedded table is malformed.
std::wstring LoadStringResource(unsigned id, LANGID language = kLangNeutral);

// The entries of a table file. Throws kmtutils::error naming the line of the first entry
// that is malformed or repeats a number.
std::map<unsigned, std::wstring> ParseStringTable(std::string_view text);

}  // namespace kmtutils
