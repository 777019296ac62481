#pragma once
// The test binary replaces operator new to remember the largest single request, so a test
// can show that a decode refused a size before allocating for it.

#include <cstddef>

namespace image_test {

void ResetLargestAllocation();
std::size_t LargestAllocation();

}  // namespace image_test
