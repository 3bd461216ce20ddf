#pragma once

#include <atomic>
#include <new>
#include <optional>
#include <utility>

namespace Plinth {

// A first-in first-out queue for many producer threads and one consumer, without locks. A push
// swaps itself in as the newest node with one atomic exchange and then links the node before
// it to itself, so the exchanges put every push in one order across all threads: two threads
// that push in strict turns come out in those turns. The consumer follows the links from the
// oldest node; a push whose link is not made yet ends what the consumer can see for now, and
// the pushes after it wait behind it.
template <typename T>
class MpscQueue {
public:
    // Where the queue ended at some moment: the consumer can take exactly what came before.
    class Mark {
        friend class MpscQueue;
        const void* node = nullptr;
    };

    MpscQueue() : m_newest(new Node), m_oldest(m_newest.load()) {}
    MpscQueue(const MpscQueue&) = delete;
    MpscQueue& operator=(const MpscQueue&) = delete;
    ~MpscQueue() {
        while (m_oldest) {
            Node* next = m_oldest->next.load(std::memory_order_relaxed);
            delete m_oldest;
            m_oldest = next;
        }
    }

    // Any thread.
    void Push(T value) {
        auto* node = new Node;
        node->value.emplace(std::move(value));
        Node* previous = m_newest.exchange(node, std::memory_order_acq_rel);
        previous->next.store(node, std::memory_order_release);
    }

    // The consumer's alone from here on.
    Mark Now() const {
        Mark mark;
        mark.node = m_newest.load(std::memory_order_acquire);
        return mark;
    }

    // The oldest value pushed before `upTo` was taken, if it can be seen yet.
    bool TryPop(T& out, const Mark& upTo) {
        if (m_oldest == upTo.node)
            return false;
        return TryPop(out);
    }

    bool TryPop(T& out) {
        // m_oldest is a node already taken (at first, the empty one); its successor holds the
        // oldest value and becomes the new taken node.
        Node* next = m_oldest->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return false;
        out = std::move(*next->value);
        next->value.reset();
        delete m_oldest;
        m_oldest = next;
        return true;
    }

private:
    struct Node {
        std::atomic<Node*> next{nullptr};
        std::optional<T> value;
    };

    // Apart, so producers exchanging the one do not keep moving the consumer's line.
    alignas(64) std::atomic<Node*> m_newest;
    alignas(64) Node* m_oldest;
};

}  // namespace Plinth
