#pragma once

#include "engine/lua/Event.h"
#include "sdk/Event.h"
#include "sdk/MpscQueue.h"

#include <memory>

namespace Plinth {

class SDKManager;

// A Lua-facing event of the relay: raised on the main thread only, with the relay as sender.
template <typename R>
using RelayEvent = lua::Event<SDKManager*, std::shared_ptr<R>>;

// The records of one kind on their way from the thread that raised them to the main thread.
// Feed subscribes an enqueue handler to a client event; the handler only pushes the record and
// shares the queue, so a raise under way on another thread while the relay goes still has a
// queue to push into. The handler leaves the client event with this object.
template <typename R>
class RelayQueue {
public:
    RelayQueue() = default;
    RelayQueue(const RelayQueue&) = delete;
    RelayQueue& operator=(const RelayQueue&) = delete;
    ~RelayQueue() {
        if (m_source)
            m_source->Remove(m_handler);
    }

    void Feed(Event<R>& source) {
        m_source = &source;
        m_handler = Event<R>::MakeSubscriber(
            [queue = m_queue](const Object&, const std::shared_ptr<R>& record) {
                queue->Push(record);
            });
        source.Add(m_handler);
    }

    // Main thread: remembers what the queue holds now, the records the next Drain delivers.
    void Mark() { m_mark = m_queue->Now(); }

    // Main thread: raises `event` once per record taken, oldest first, up to the mark. Records
    // are taken a batch at a time; those a subscriber's escaping exception leaves in the batch
    // come first at the next drain.
    void Drain(const RelayEvent<R>& event, SDKManager* sender) {
        typename RelayEvent<R>::Calls calls(event);
        for (;;) {
            if (m_batchNext == m_batchEnd) {
                m_batchNext = 0;
                m_batchEnd = m_queue->TryPop(m_batch, kBatch, m_mark);
                if (m_batchEnd == 0)
                    return;
            }
            std::shared_ptr<R> record = std::move(m_batch[m_batchNext++]);
            calls.Invoke(sender, record);
        }
    }

private:
    std::shared_ptr<MpscQueue<std::shared_ptr<R>>> m_queue =
        std::make_shared<MpscQueue<std::shared_ptr<R>>>();
    typename MpscQueue<std::shared_ptr<R>>::Mark m_mark;
    static constexpr size_t kBatch = 32;
    std::shared_ptr<R> m_batch[kBatch];
    size_t m_batchNext = 0, m_batchEnd = 0;
    Event<R>* m_source = nullptr;
    typename Event<R>::Subscriber m_handler;
};

}  // namespace Plinth
