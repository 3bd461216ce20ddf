#pragma once

#include "engine/tween/TweenCore.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A timeline of tweens and callbacks, played as one tween: each piece has its place in the
// timeline, and the sequence moves every piece it reaches to its own position there. Pieces
// are placed when they are added, so a sequence takes pieces only until it starts.
class SequenceCore final : public TweenCore {
public:
    explicit SequenceCore(Object* target);

    void Append(std::shared_ptr<TweenCore> tween);
    void Join(std::shared_ptr<TweenCore> tween);
    void Insert(double at, std::shared_ptr<TweenCore> tween);
    void AppendInterval(double seconds);
    void AppendCallback(std::function<void()> callback);

    int KillOf(const Object& target, bool complete) override;
    bool IsTweening(const Object& target) const override;

private:
    struct Piece {
        double start;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
    };

    bool Accepts(const std::shared_ptr<TweenCore>& tween) const;
    bool TakesPieces() const;
    void Place(Piece piece);

    bool Begin() override { return true; }
    void Render(int loop, double t) override;
    void OnEnded() override;
    void MoveTo(double local);
    void Forward(double to);
    void Backward(double to);
    void Rewind();
    static void Reach(TweenCore& tween, double local);

    std::vector<Piece> m_pieces;  // by start; pieces of one start in the order they came
    double m_lastStart = 0;       // where the last piece added begins: what Join joins
    int m_loop = 0;
    // Where the current loop stands in the timeline; before its start at first, so that
    // callbacks at 0 are run.
    double m_local = -1;
};

}  // namespace engine
