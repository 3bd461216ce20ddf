#pragma once

#include <memory>
#include <vector>

namespace engine {

class Object;
class TweenCore;

// The tweens of the current world. It is made with the world's first tween and ends with the
// world, which keeps it, so nothing of one world's tweens reaches the next. It steps its tweens
// in the player loop's PostLateUpdate phase with the scaled frame time, in the order they were
// made; its hook is there only while it has tweens, so a frame without any costs nothing.
// Main thread only.
class TweenRunner : public std::enable_shared_from_this<TweenRunner> {
    struct Token {};

public:
    // The current world's runner, made on first use.
    static TweenRunner& Instance();
    // The current world's runner, or null when it has made no tween yet.
    static TweenRunner* Find();

    explicit TweenRunner(Token) {}
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // A new tween; it takes its first step in the next pass, so one made by a tween's callback
    // starts in the next frame.
    void Add(std::shared_ptr<TweenCore> tween);
    int KillTweensOf(const Object& target, bool complete);
    bool IsTweening(const Object& target) const;

private:
    void Step(double seconds);

    std::vector<std::shared_ptr<TweenCore>> m_tweens;
    int m_hook = 0;
    bool m_stepping = false;
};

}  // namespace engine
