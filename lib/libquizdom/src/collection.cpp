/*
 * Reports a bad collection index by throwing std::out_of_range, never returning normally.
 */
#include "libquizdom/collection.h"

#include <stdexcept>

namespace libquizdom {

void ThrowIndexOutOfRange() { throw std::out_of_range("index is out of range"); }

}  // namespace libquizdom
