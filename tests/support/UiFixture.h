#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Writes every pointer event it receives into a shared journal as "<object>:<Event>".
class Recorder : public engine::Cloneable<Recorder, engine::Behaviour>,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IScrollHandler {
public:
    explicit Recorder(std::vector<std::string>* journal = nullptr) : m_journal(journal) {}

    void OnPointerEnter(engine::PointerEventData& e) override { Note("Enter", e); }
    void OnPointerExit(engine::PointerEventData& e) override { Note("Exit", e); }
    void OnPointerDown(engine::PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Note("Click", e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(engine::PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(engine::PointerEventData& e) override { Note("EndDrag", e); }
    void OnScroll(engine::PointerEventData& e) override { Note("Scroll", e); }

    engine::PointerEventData last;

private:
    void Note(const char* event, engine::PointerEventData& e) {
        last = e;
        if (m_journal != nullptr)
            m_journal->push_back(gameObject()->name() + ":" + event);
    }
    std::vector<std::string>* m_journal;
};

// Adds to the world of the fixture `Base` a screen-space canvas of 720 x 1280 pixels and an
// event system; boxes are placed by their lower left corner in their parent's rectangle.
template <typename Base>
class UiFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = NewUiObject("Canvas", nullptr)->AddComponent<engine::Canvas>();
    }

    static engine::GameObject* NewUiObject(const std::string& name, engine::Transform* parent) {
        return engine::GameObject::Create(name, parent, std::make_unique<engine::RectTransform>());
    }
    engine::RectTransform* RectOf(engine::GameObject* object) {
        return static_cast<engine::RectTransform*>(object->transform());
    }

    // An image covering (x, y, width, height) of its parent's rectangle.
    engine::GameObject* Box(const std::string& name, engine::GameObject* parent, float x, float y,
                            float width, float height) {
        engine::GameObject* object =
            NewUiObject(name, (parent ? parent : canvas->gameObject())->transform());
        auto* rect = RectOf(object);
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({width, height});
        rect->SetAnchoredPosition({x, y});
        object->AddComponent<engine::Image>();
        return object;
    }
    Recorder* Record(engine::GameObject* object) {
        return object->AddComponent<Recorder>(&journal);
    }

    // Pointer input, taken by the event system in the next frame.
    void Tap(engine::Vector2 at) {
        engine::Input::PressPointer(at);
        engine::Input::ReleasePointer(at);
        this->StepFrames();
    }
    void Press(engine::Vector2 at, int pointer = 0) {
        engine::Input::PressPointer(at, pointer);
        this->StepFrames();
    }
    void Move(engine::Vector2 to, int pointer = 0) {
        engine::Input::MovePointer(to, pointer);
        this->StepFrames();
    }
    void Release(engine::Vector2 at, int pointer = 0) {
        engine::Input::ReleasePointer(at, pointer);
        this->StepFrames();
    }
    std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }

    engine::EventSystem* events = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<std::string> journal;
};

}  // namespace testing_support
