#pragma once

#include <array>

namespace libswfdom {

// scaleX, skewY, skewX, scaleY, moveX, moveY, in this storage order.
using TransformMatrix = std::array<float, 6>;

enum TransformMatrixIndex { kScaleX = 0, kSkewY = 1, kSkewX = 2, kScaleY = 3, kMoveX = 4, kMoveY = 5 };

constexpr TransformMatrix kIdentityMatrix = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

// Multipliers and additions per channel; the neutral transform multiplies by 1 and adds 0.
struct CColorTransform {
  float multRed = 1.0f;
  float multGreen = 1.0f;
  float multBlue = 1.0f;
  float multAlpha = 1.0f;
  int addRed = 0;
  int addGreen = 0;
  int addBlue = 0;
  int addAlpha = 0;
};

}  // namespace libswfdom
