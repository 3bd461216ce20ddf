/*
 * Counts frames against unscaled time and, at each interval's end, shows the average rate in a
 * coloured label.
 */
#include "sceneutil/FPS.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

void FPS::RemapReferences(const engine::ReferenceRemap& remap) {
    remap.Remap(text);
}

void FPS::Awake() {
    if (!text)
        text = gameObject()->GetComponent<engine::Text>();
}

void FPS::Update() {
    // Real time: a slowed-down game still shows how fast it draws.
    m_elapsed += engine::Time::unscaledDeltaTime();
    ++m_frames;
    // The second test prevents a division by zero when updateInterval is zero or negative and no
    // time has passed.
    if (m_elapsed < updateInterval || m_elapsed <= 0.0)
        return;
    // 30 frames in 0.5 seconds give 60. The totals restart even when there is no label.
    const double fps = m_frames / m_elapsed;
    m_elapsed = 0.0;
    m_frames = 0;
    engine::Text* label = text.get();
    if (!label)
        return;
    label->SetText(fmt::format("FPS: {:.0f}", fps));
    // Compares the unrounded rate: with goodFps at 50, a rate of 49.6 reads "FPS: 50" but is
    // yellow.
    if (fps >= goodFps)
        label->SetColor(engine::Color::green());
    else if (fps >= warningFps)
        label->SetColor({1.0f, 1.0f, 0.0f, 1.0f});
    else
        label->SetColor(engine::Color::red());
}
