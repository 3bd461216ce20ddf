#include "engine/tween/SequenceCore.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

SequenceCore::SequenceCore(Object* target) : TweenCore(target, Ease::Linear) {}

void SequenceCore::Append(std::shared_ptr<TweenCore> tween) {
    if (Accepts(tween))
        Place({duration(), std::move(tween), {}});
}

void SequenceCore::Join(std::shared_ptr<TweenCore> tween) {
    if (Accepts(tween))
        Place({m_lastStart, std::move(tween), {}});
}

void SequenceCore::Insert(double at, std::shared_ptr<TweenCore> tween) {
    if (Accepts(tween))
        Place({at > 0 ? at : 0, std::move(tween), {}});
}

void SequenceCore::AppendInterval(double seconds) {
    if (!TakesPieces())
        return;
    m_lastStart = duration();
    SetDuration(duration() + (seconds > 0 ? seconds : 0));
}

void SequenceCore::AppendCallback(std::function<void()> callback) {
    if (TakesPieces())
        Place({duration(), nullptr, std::move(callback)});
}

bool SequenceCore::TakesPieces() const {
    if (!IsActive())
        return false;
    if (started() || nested()) {
        Log::Warning("A sequence takes no more pieces once it has started or is inside another");
        return false;
    }
    return true;
}

// A tween that has ended is left out quietly, as every use of an ended tween is.
bool SequenceCore::Accepts(const std::shared_ptr<TweenCore>& tween) const {
    if (!TakesPieces() || !tween || !tween->IsActive())
        return false;
    if (tween.get() == this || tween->started() || tween->nested()) {
        Log::Warning("A sequence takes only a tween that has not started and is in no sequence");
        return false;
    }
    return true;
}

void SequenceCore::Place(Piece piece) {
    double length = 0;
    if (piece.tween) {
        piece.tween->MarkNested();
        length = piece.tween->Length();
    }
    m_lastStart = piece.start;
    SetDuration(std::max(duration(), piece.start + length));
    auto at = std::upper_bound(m_pieces.begin(), m_pieces.end(), piece.start,
                               [](double start, const Piece& p) { return start < p.start; });
    m_pieces.insert(at, std::move(piece));
}

void SequenceCore::Render(int loop, double t) {
    // Back into an earlier loop (a sequence holding this one has started its own loop again):
    // this one starts again from its beginning.
    if (loop < m_loop) {
        m_loop = loop;
        Rewind();
        if (!IsActive())
            return;
    }
    while (m_loop < loop) {
        // The loop it stands in is finished first, so nothing in it is skipped.
        const bool forwards = loopType() != LoopType::Yoyo || m_loop % 2 == 0;
        MoveTo(forwards ? duration() : 0);
        if (!IsActive())
            return;
        ++m_loop;
        if (loopType() != LoopType::Yoyo)
            Rewind();
    }
    MoveTo(t * duration());
}

void SequenceCore::MoveTo(double local) {
    if (local >= m_local)
        Forward(local);
    else
        Backward(local);
}

void SequenceCore::Forward(double to) {
    const double from = m_local;
    for (auto& piece : m_pieces) {
        if (piece.start > to)
            break;
        if (piece.tween)
            Reach(*piece.tween, to - piece.start);
        else if (piece.start > from)
            Invoke(piece.callback, "sequence callback");
        if (!IsActive())
            return;
    }
    m_local = to;
}

// A yoyo's way back: pieces are taken last first, and the callbacks passed are run again.
void SequenceCore::Backward(double to) {
    const double from = m_local;
    for (auto piece = m_pieces.rbegin(); piece != m_pieces.rend(); ++piece) {
        if (piece->tween) {
            if (piece->tween->started())
                Reach(*piece->tween, to - piece->start);
        } else if (piece->start >= to && piece->start < from) {
            Invoke(piece->callback, "sequence callback");
        }
        if (!IsActive())
            return;
    }
    m_local = to;
}

// A new loop of a restarting sequence: every piece back at its start, the first one last, so
// that a target several pieces share shows the start value of the first.
void SequenceCore::Rewind() {
    for (auto piece = m_pieces.rbegin(); piece != m_pieces.rend(); ++piece) {
        if (piece->tween && piece->tween->started()) {
            piece->tween->Seek(0);
            if (!IsActive())
                return;
        }
    }
    m_local = -1;
}

// A piece that already stands where it should is left alone: once it has ended it must not
// write its end value again over a later piece of the same target.
void SequenceCore::Reach(TweenCore& tween, double local) {
    const double position = std::clamp(local, 0.0, tween.Length());
    if (!tween.started() || position != tween.position())
        tween.Seek(position);
}

void SequenceCore::OnEnded() {
    for (auto& piece : m_pieces) {
        if (piece.tween)
            piece.tween->Kill(false);
    }
}

int SequenceCore::KillOf(const Object& target, bool complete) {
    if (TweenCore::KillOf(target, complete))
        return 1;
    int killed = 0;
    if (!IsActive())
        return killed;
    // By index: a completed piece's OnComplete may add pieces to a sequence not yet started.
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        if (auto tween = m_pieces[i].tween)
            killed += tween->KillOf(target, complete);
    }
    return killed;
}

bool SequenceCore::IsTweening(const Object& target) const {
    if (TweenCore::IsTweening(target))
        return true;
    if (!IsActive())
        return false;
    return std::any_of(m_pieces.begin(), m_pieces.end(), [&](const Piece& piece) {
        return piece.tween && piece.tween->IsTweening(target);
    });
}

}  // namespace engine
