#pragma once

#include "sdk/EventArgs.h"
#include "sdk/Object.h"
#include "sdk/SubscriberList.h"

#include <functional>
#include <memory>

namespace Plinth {

// An SDK event: an ordered list of subscribers, each called with (sender, record). Subscribers
// are held by identity, so the same one may be added twice (and is then called twice per raise)
// and Remove takes away its last occurrence. Adding, removing and raising are safe from any
// thread; a raise calls the subscribers of the list as it was when the raise began.
template <typename R>
class Event {
public:
    using Record = std::shared_ptr<R>;
    using Handler = std::function<void(const Object& sender, const Record& record)>;
    using Subscriber = std::shared_ptr<const Handler>;

    static Subscriber MakeSubscriber(Handler handler) {
        return std::make_shared<const Handler>(std::move(handler));
    }

    void Add(Subscriber subscriber) { m_subscribers.Add(std::move(subscriber)); }
    bool Remove(const Subscriber& subscriber) { return m_subscribers.Remove(subscriber); }
    bool HasSubscribers() const { return !m_subscribers.Empty(); }

    // A subscriber that throws ends the raise; the exception reaches the raiser.
    void Raise(const Object& sender, const Record& record) const {
        m_subscribers.ForEach([&](const Subscriber& s) { (*s)(sender, record); });
    }

private:
    SubscriberList<Subscriber> m_subscribers;
};

}  // namespace Plinth
