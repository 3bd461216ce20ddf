#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "support/EngineTest.h"

#include <string>
#include <vector>

namespace testing_support {

// A fresh world with a plain object whose floats the tests tween, and a journal of callbacks.
class TweenFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        owner = engine::GameObject::Create("Owner");
    }

    // A tween of `value` as one of `target`'s (the owner by default), linear unless told.
    engine::Tween Float(float& value, float to, float seconds, engine::Object* target = nullptr) {
        return engine::Tweens::To(
                   target ? *target : *owner, [&value] { return value; },
                   [&value](float v) { value = v; }, to, seconds)
            .SetEase(engine::Ease::Linear);
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { journal.push_back(what); };
    }

    engine::GameObject* owner = nullptr;
    std::vector<std::string> journal;
};

}  // namespace testing_support
