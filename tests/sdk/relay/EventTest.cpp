// The SDK's events: subscribers by identity, changes that never disturb a raise under way.
#include "RelayTest.h"

#include "sdk/Event.h"

#include <string>
#include <vector>

namespace {

using namespace Plinth;

// Notes which subscriber ran, in order. The subscribers keep a pointer to the journal, so it must
// outlive any event they are raised from; the tests declare it before the event for that reason.
struct Journal {
    std::vector<std::string> calls;
    // Each call makes a new subscriber, so two with the same name are still different ones to
    // Remove.
    Event<MessageEventArgs>::Subscriber Named(std::string name) {
        return Event<MessageEventArgs>::MakeSubscriber(
            [this, name](const Object&, const std::shared_ptr<MessageEventArgs>&) {
                calls.push_back(name);
            });
    }
};

// The list starts as a, b, a. Removing a takes the last one and leaves a, b; removing it again
// leaves b; removing b leaves nothing, and the fourth raise is silent. The calls are thus a b a,
// then a b, then b.
TEST(SdkEventTest, SubscribersAreCalledInOrderAndRemovedByLastOccurrence) {
    Journal journal;
    Event<MessageEventArgs> event;
    auto a = journal.Named("a");
    auto b = journal.Named("b");
    event.Add(a);
    event.Add(b);
    event.Add(a);
    EXPECT_FALSE(event.Remove(journal.Named("never added")));
    sdk_test::TestSender sender;
    event.Raise(sender, sdk_test::Message("x"));
    EXPECT_TRUE(event.Remove(a));
    event.Raise(sender, sdk_test::Message("x"));
    EXPECT_TRUE(event.Remove(a));
    event.Raise(sender, sdk_test::Message("x"));
    EXPECT_TRUE(event.Remove(b));
    EXPECT_FALSE(event.HasSubscribers());
    event.Raise(sender, sdk_test::Message("x"));
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"a", "b", "a", "a", "b", "b"}));
}

TEST(SdkEventTest, ARaiseCallsTheListAsItWasWhenItBegan) {
    Journal journal;
    Event<MessageEventArgs> event;
    auto second = journal.Named("second");
    auto late = journal.Named("late");
    // Changes the list from inside the raise: it removes the subscriber due next and adds another.
    // The raise still calls second and does not call late, since it goes by the list as it stood
    // at the start.
    event.Add(Event<MessageEventArgs>::MakeSubscriber(
        [&](const Object&, const std::shared_ptr<MessageEventArgs>&) {
            journal.calls.push_back("first");
            event.Remove(second);
            event.Add(late);
        }));
    event.Add(second);
    sdk_test::TestSender sender;
    event.Raise(sender, sdk_test::Message("x"));
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"first", "second"}));
}

TEST(SdkEventTest, ClientEventsStartWithADoNothingSubscriberAndShareTheEmptyRecord) {
    auto& client = LoginClient::Instance();
    // True before this test has added a subscriber of its own.
    EXPECT_TRUE(client.OnSessionExpired.HasSubscribers());
    std::vector<const EventArgs*> seen;
    auto s = Event<EventArgs>::MakeSubscriber(
        [&](const Object&, const std::shared_ptr<EventArgs>& r) { seen.push_back(r.get()); });
    client.OnSessionExpired.Add(s);
    // Raised on the bridge but heard on the client, which passes the bridge's event on.
    sdk_test::LoginBridge().OnSessionExpired.Raise(sdk_test::TestSender{}, EventArgs::Empty());
    sdk_test::LoginBridge().OnSessionExpired.Raise(sdk_test::TestSender{}, EventArgs::Empty());
    client.OnSessionExpired.Remove(s);
    // Compares addresses, not contents: both raises must hand over the one shared empty record
    // rather than a copy.
    EXPECT_EQ(seen, (std::vector<const EventArgs*>(2, EventArgs::Empty().get())));
}

}  // namespace
