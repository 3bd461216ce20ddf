/*
 * Pins down the conversion between float Color and byte Color32, and the arithmetic on Color.
 * Going to bytes clamps each channel, scales it by 255 and rounds to the nearest, so that any byte
 * survives the trip through float and back.
 */
#include "engine/math/Color.h"

#include "engine/math/MathPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(ColorTest, ToColor32RoundsAndClamps) {
    struct Case {
        float in;
        int expected;
    };
    // 0.5 gives 127.5, which rounds up to 128; the two cases around 0.5 / 255 sit on either side
    // of the first rounding step. NaN fails every comparison, so clamping has to be written to
    // bring it to 0.
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 255},
        {0.5f, 128},
        {0.2f, 51},
        {0.499f / 255, 0},
        {0.501f / 255, 1},
        {-0.3f, 0},
        {7.0f, 255},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
    };
    for (const Case& c : cases) {
        Color32 out(Color(c.in, c.in, c.in, c.in));
        EXPECT_EQ(out, Color32(c.expected, c.expected, c.expected, c.expected)) << c.in;
    }
    // Channels stay in their places.
    EXPECT_EQ(Color32(Color(1, 0, 0.2f, 0.5f)), Color32(255, 0, 51, 128));
}

TEST(ColorTest, Color32RoundTripsThroughColor) {
    for (int v = 0; v < 256; ++v) {
        auto b = static_cast<std::uint8_t>(v);
        // 255 - v never equals v, so a green channel swapped with another would show.
        Color32 c(b, static_cast<std::uint8_t>(255 - v), b, b);
        EXPECT_EQ(Color32(Color(c)), c) << v;
    }
    EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
}

TEST(ColorTest, DefaultsAreOpaque) {
    EXPECT_EQ(Color(), Color(0, 0, 0, 1));
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
    EXPECT_EQ(Color32(), Color32(0, 0, 0, 255));
    EXPECT_EQ(Color::clear().a, 0.0f);
}

TEST(ColorTest, ArithmeticAndLerpCoverAlpha) {
    Color a(0.2f, 0.4f, 0.6f, 0.8f), b(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(a * b, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(a * 2.0f, Color(0.4f, 0.8f, 1.2f, 1.6f));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    // Alpha is added like the others and not clamped: 1 + 1 = 2.
    EXPECT_EQ(Color::red() + Color::blue(), Color(1, 0, 1, 2));
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::green(), 4.0f), Color::green());
    EXPECT_EQ(Color::Lerp(Color::black(), Color::green(), -4.0f), Color::black());
}

}  // namespace
}  // namespace engine
