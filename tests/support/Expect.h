#pragma once

#include <gtest/gtest.h>

#include "engine/core/Types.h"

namespace hh::test {

// Two points or directions agree within `eps` on every axis; a miss names the axis.
inline void ExpectNear(Vector3 actual, Vector3 expected, float eps) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "x";
    EXPECT_NEAR(actual.y, expected.y, eps) << "y";
    EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

}  // namespace hh::test
