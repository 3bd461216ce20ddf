#pragma once

#include "support/EngineTest.h"
#include "support/UiFixture.h"

namespace testing_support {

using UiTest = UiFixture<EngineTest>;

}  // namespace testing_support
