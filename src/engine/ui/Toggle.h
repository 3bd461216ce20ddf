#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ToggleGroup;

// An on/off switch; a click on an interactable toggle flips it. In a group, switching one on
// switches the others off, and (unless the group allows it) the last one on stays on. Its
// graphic (a tab's highlight, a check mark) is shown while it is on.
class Toggle : public Cloneable<Toggle, Selectable>, public IPointerClickHandler {
public:
    bool isOn() const { return m_isOn; }
    // Raises onValueChanged (and the group's other toggles raise theirs) when the value changes.
    void SetIsOn(bool on) { Set(on, true); }
    // The same change, and the group's, with no onValueChanged at all.
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return m_group.get(); }
    void SetGroup(ToggleGroup* group);

    Graphic* graphic() const { return m_graphic.get(); }
    void SetGraphic(Graphic* graphic);

    UiEvent<bool>& onValueChanged() { return m_onValueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;
    void RemapReferences(const ReferenceRemap& remap) override {
        remap.Remap(m_group);
        remap.Remap(m_graphic);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterUiComponentTypes();

    void Set(bool on, bool notify);
    void ShowGraphic() const;

    bool m_isOn = false;
    Ref<ToggleGroup> m_group;
    Ref<Graphic> m_graphic;
    UiEvent<bool> m_onValueChanged;
};

}  // namespace engine
