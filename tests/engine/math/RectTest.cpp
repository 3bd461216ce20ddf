/*
 * Checks that a Rect built from position and size reports the right edges, and that its edge rules
 * are half-open. Contains takes the min edges in and leaves the max edges out, so neighbouring
 * rectangles do not both claim a point on their shared border. Overlaps likewise needs real shared
 * area, not touching edges.
 */
#include "engine/math/Rect.h"

#include "engine/math/MathPrinters.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RectTest, EdgesCenterAndMinMax) {
    Rect r(1, 2, 4, 6);
    EXPECT_EQ(r.xMin(), 1.0f);
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMin(), 2.0f);
    EXPECT_EQ(r.yMax(), 8.0f);
    EXPECT_EQ(r.center(), Vector2(3, 5));
    EXPECT_EQ(r.size(), Vector2(4, 6));
    EXPECT_EQ(r.position(), Vector2(1, 2));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);
    EXPECT_EQ(Rect(Vector2(1, 2), Vector2(4, 6)), r);
}

TEST(RectTest, ContainsIncludesMinExcludesMax) {
    Rect r(0, 0, 10, 5);
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},        {{5, 2}, true},        {{9.999f, 4.999f}, true},
        {{10, 2}, false},      {{5, 5}, false},       {{10, 5}, false},
        {{-0.001f, 2}, false}, {{5, -0.001f}, false}, {{0, 4.999f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Contains(c.p), c.inside) << testing::PrintToString(c.p);
    }
    // With no size the min and max edges coincide, and the excluded max wins.
    EXPECT_FALSE(Rect(3, 3, 0, 0).Contains({3, 3}));
}

TEST(RectTest, OverlapsNeedsSharedArea) {
    Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool overlaps;
    };
    const Case cases[] = {
        {{5, 5, 10, 10}, true},  {{2, 2, 1, 1}, true},       {{-5, -5, 30, 30}, true},
        {{10, 0, 5, 5}, false},  {{0, 10, 5, 5}, false},     {{-5, 0, 5, 10}, false},
        {{20, 20, 1, 1}, false}, {{9.9f, 9.9f, 1, 1}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << testing::PrintToString(c.other);
        // Asking the other way round must give the same answer, so each case checks both orders.
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps) << testing::PrintToString(c.other);
    }
}

}  // namespace
}  // namespace engine
