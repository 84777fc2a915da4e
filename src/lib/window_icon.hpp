// The program's icon as the default icon of every window: 16 x 16 pixels, straight RGBA, rows top
// to bottom. The pixels come from tools/make-icons.mjs, which also draws the bundle icons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tovik {

inline constexpr int kWindowIconSize = 16;
inline constexpr std::size_t kWindowIconBytes = std::size_t{kWindowIconSize} * kWindowIconSize * 4;

std::span<const std::uint8_t, kWindowIconBytes> window_icon_rgba();

}  // namespace tovik
