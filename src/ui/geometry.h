// Geometry of the widget toolkit: points, sizes, rectangles and edge insets in
// window client pixels (the layout's units).
#pragma once

#include <algorithm>

namespace velmora::ui {

// The layout passes keep every coordinate they hand out within this range, whatever
// sizes a layout file gives (each up to the int range): their sums are taken in 64 bits
// and saturated here, so that no pass and no rectangle's width overflows.
inline constexpr int kMaxCoordinate = 1 << 28;
inline int ClampCoordinate(long long v) {
  return static_cast<int>(std::clamp<long long>(v, -kMaxCoordinate, kMaxCoordinate));
}

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

// Left, top, right, bottom; right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;

  // The common part of two rectangles (empty, at 0, when they do not meet).
  Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    if (r.IsEmpty()) return Rect{};
    return r;
  }
};

// Edge widths (margins, insets, padding) as left, top, right, bottom.
struct Insets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Insets&) const = default;
};

inline Rect Deflate(const Rect& r, const Insets& in) {
  Rect out{ClampCoordinate(0LL + r.left + in.left), ClampCoordinate(0LL + r.top + in.top),
           ClampCoordinate(0LL + r.right - in.right), ClampCoordinate(0LL + r.bottom - in.bottom)};
  if (out.right < out.left) out.right = out.left;
  if (out.bottom < out.top) out.bottom = out.top;
  return out;
}

// A rectangle from 64-bit sums, each coordinate saturated.
inline Rect LayoutRect(long long left, long long top, long long right, long long bottom) {
  return Rect{ClampCoordinate(left), ClampCoordinate(top), ClampCoordinate(right), ClampCoordinate(bottom)};
}

}  // namespace velmora::ui
