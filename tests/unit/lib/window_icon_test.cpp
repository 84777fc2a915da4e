// The window icon handed to GTK: 16 x 16 straight RGBA, clear corners, an opaque middle.
#include "lib/window_icon.hpp"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(WindowIcon, IsSixteenBySixteenRgba) {
    EXPECT_EQ(window_icon_rgba().size(), 1024u);
}

TEST(WindowIcon, CornersAreClearAndTheMiddleIsOpaque) {
    struct Case {
        int x, y;
        std::uint8_t alpha;
    };
    const Case cases[] = {{0, 0, 0}, {15, 0, 0}, {0, 15, 0}, {15, 15, 0}, {8, 8, 255}, {7, 4, 255}};
    auto pixels = window_icon_rgba();
    for (const Case& c : cases)
        EXPECT_EQ(pixels[(c.y * kWindowIconSize + c.x) * 4 + 3], c.alpha) << c.x << "," << c.y;
}

}  // namespace
}  // namespace tovik
