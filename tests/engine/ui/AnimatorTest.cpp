// The animation controller: boolean transitions taken frame by frame, and Play.
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/UiComponentTypes.h"
#include "support/EngineTest.h"

#include <rapidjson/document.h>

#include <functional>

using namespace engine;

namespace {

class NoAssets : public ReadContext {
public:
    Object* Asset(const AssetToken&, const AssetRequest&) override { return nullptr; }
    std::string ContentGuid(const AssetToken&) override { return {}; }
};

class AnimatorTest : public testing_support::EngineTest {
protected:
    // A button's looks: pressed while held, hidden from any state.
    Animator* MakeAnimator() {
        RegisterUiComponentTypes();
        rapidjson::Document document;
        document.Parse(R"({"objects": [{"name": "Button", "components": [{"type": "Animator",
            "fields": {"states": ["Idle", "Pressed", "Hidden"],
                       "parameters": ["pressed", "hidden"],
                       "transitions": [
                {"from": "Idle", "to": "Pressed", "parameter": "pressed"},
                {"from": "Pressed", "to": "Idle", "parameter": "pressed", "value": false},
                {"to": "Hidden", "parameter": "hidden"},
                {"from": "Hidden", "to": "Idle", "parameter": "hidden", "value": false}]}}]}]})");
        NoAssets context;
        auto roots = TemplateBuilder::Build(document, SceneManager::TemplateStore(), context, {});
        GameObject* object = GameObject::Instantiate(*roots.at(0));
        return object->GetComponent<Animator>();
    }
};

TEST_F(AnimatorTest, TransitionsAreTakenOnePerFrameInListedOrder) {
    Animator* animator = MakeAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->currentStateName(), "Idle") << "the first state is entered at Awake";

    struct Step {
        const char* what;
        std::function<void(Animator&)> act;
        int frames;
        const char* expected;
    };
    const Step steps[] = {
        {"a parameter set waits for the frame", [](Animator& a) { a.SetBool("pressed", true); }, 0,
         "Idle"},
        {"taken in the next frame", nullptr, 1, "Pressed"},
        {"from any state", [](Animator& a) { a.SetBool("hidden", true); }, 1, "Hidden"},
        {"no transition into the current state", nullptr, 2, "Hidden"},
        {"one transition a frame", [](Animator& a) { a.SetBool("hidden", false); }, 1, "Idle"},
        {"then the next", nullptr, 1, "Pressed"},
        {"Play enters at once", [](Animator& a) { a.Play("Hidden"); }, 0, "Hidden"},
        {"and transitions go on from there", nullptr, 1, "Idle"},
        {"an unknown state changes nothing", [](Animator& a) { a.Play("Open"); }, 0, "Idle"},
    };
    for (const Step& step : steps) {
        if (step.act)
            step.act(*animator);
        StepFrames(step.frames);
        EXPECT_EQ(animator->currentStateName(), step.expected) << step.what;
    }
    EXPECT_EQ(CountLog(LogType::Warning, "no state 'Open'"), 1);

    StepFrames(1);  // into Pressed, then three frames there
    StepFrames(3);
    EXPECT_TRUE(animator->IsInState("Pressed"));
    EXPECT_NEAR(animator->currentStateTime(), 0.06, 1e-9);

    animator->SetBool("open", true);
    EXPECT_FALSE(animator->GetBool("open"));
    EXPECT_TRUE(animator->GetBool("pressed"));
    EXPECT_EQ(CountLog(LogType::Warning, "no parameter 'open'"), 1);
}

}  // namespace
