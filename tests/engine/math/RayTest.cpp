#include "engine/math/Ray.h"

#include "engine/math/MathPrinters.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RayTest, GetPointMeasuresInWorldUnits) {
    // The direction is given at length 5; distances must not be scaled by it.
    Ray ray(Vector3(1, 2, 3), Vector3(0, 3, 4));
    EXPECT_TRUE(ApproxEqual(ray.direction, Vector3(0, 0.6f, 0.8f), 1e-6f));
    EXPECT_TRUE(ApproxEqual(ray.GetPoint(10), Vector3(1, 8, 11), 1e-5f));
    EXPECT_EQ(ray.GetPoint(0), ray.origin);
    EXPECT_TRUE(ApproxEqual(ray.GetPoint(-5), Vector3(1, -1, -1), 1e-5f));
}

TEST(RayTest, DefaultAndDegenerateDirections) {
    EXPECT_EQ(Ray().direction, Vector3::forward());
    Ray degenerate(Vector3::one(), Vector3::zero());
    EXPECT_EQ(degenerate.direction, Vector3::zero());
    EXPECT_EQ(degenerate.GetPoint(3), Vector3::one());
}

}  // namespace
}  // namespace engine
