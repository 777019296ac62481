#pragma once
// UTF-16 code units that may hold a lone surrogate half on purpose: script constants carry
// text cut between the two halves of a pair, and joining the constants restores it.

#include <string>
#include <string_view>

namespace kmtutils {

// UTF-8 of the units: a pair becomes its character's four bytes, a lone half its own
// three-byte sequence (generalised UTF-8), so the half survives the trip.
std::string EncodeUtf8Units(std::u16string_view units);

}  // namespace kmtutils
