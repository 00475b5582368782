#pragma once
// Small numeric helpers shared by the layers.
#include <algorithm>
#include <cmath>

namespace varuno {

// v lies between a and b (in either order), both ends included, with the
// tolerance the layout's range tests use.
inline bool IsBetween(double v, double a, double b) {
  constexpr double kTolerance = 0.00001;
  return v >= std::min(a, b) - kTolerance && v <= std::max(a, b) + kTolerance;
}

// Rounds to the nearest whole number, halves to the even neighbour.
inline int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace varuno
