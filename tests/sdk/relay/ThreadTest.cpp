// Many threads raising records while the main thread steps frames: each record reaches Lua once,
// in the order of its kind's queue, on the main thread; subscribers change under raises without
// a call lost or doubled.
#include "RelayTest.h"

#include "engine/core/MainThread.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Plinth;
using sdk_test::LoginBridge;
using sdk_test::Message;

class RelayThreadTest : public sdk_test::RelayTest {};

constexpr int kThreads = 8;
constexpr int kPerThread = 12500;  // 100,000 records in all

// Record i of thread t is "t:i", raised as kind i % 4 of the login client's four.
void RaiseLoginKinds(int thread, const sdk_test::TestSender& sender) {
    for (int i = 0; i < kPerThread; ++i) {
        std::string id = std::to_string(thread) + ":" + std::to_string(i);
        switch (i % 4) {
            case 0: {
                auto r = std::make_shared<LoginEventArgs>();
                r->UniqueId = id;
                LoginBridge().OnLogin.Raise(sender, r);
                break;
            }
            case 1:
                LoginBridge().OnUserInfo.Raise(sender, Message(id));
                break;
            case 2:
                LoginBridge().OnFriends.Raise(sender, Message(id));
                break;
            default:
                LoginBridge().OnSessionExpired.Raise(sender, EventArgs::Empty());
                break;
        }
    }
}

TEST_F(RelayThreadTest, RecordsFromEightThreadsReachLuaOnceInOrderOnTheMainThread) {
    Run(sdk_test::kLoginJournal);
    // The kinds of one frame in the relay's order: login, info, friends, expired.
    SDKManager* relay = SDKManager::Instance();
    std::atomic<int> offThread{0};
    int lastKind = -1, outOfOrder = 0;
    auto watch = [&](int kind) {
        return [&, kind](SDKManager*, const auto&) {
            if (!engine::MainThread::IsCurrent())
                ++offThread;
            if (kind < lastKind)
                ++outOfOrder;
            lastKind = kind;
        };
    };
    relay->LuaOnLoginLogin.Add(watch(0));
    relay->LuaOnLoginUserInfo.Add(watch(1));
    relay->LuaOnLoginFriends.Add(watch(2));
    relay->LuaOnLoginSessionExpired.Add(watch(3));

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, this] { RaiseLoginKinds(t, sender); });
    int frames = 0;
    bool all = StepUntil([&] {
        lastKind = -1;  // a new frame starts
        ++frames;
        return Eval<int>("total()") == kThreads * kPerThread;
    });
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(all) << Eval<int>("total()");
    StepFrames();
    EXPECT_EQ(Eval<int>("total()"), kThreads * kPerThread);
    EXPECT_EQ(offThread.load(), 0);
    EXPECT_EQ(outOfOrder, 0);

    // Each thread's records of a kind come in the order it raised them, each exactly once.
    for (const char* kind : {"login", "info", "friends"}) {
        auto ids = Eval<std::vector<std::string>>(std::string("seen.") + kind);
        EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads * kPerThread / 4)) << kind;
        EXPECT_TRUE(sdk_test::EachThreadInOrder(ids, kThreads)) << kind;
    }
}

// Two threads that raise in strict turns: the queue's order is the order of the raises, across
// threads too (a queue per producer would give each thread's records in a run).
TEST_F(RelayThreadTest, RecordsOfThreadsTakingTurnsComeOutInThoseTurns) {
    constexpr int kTurns = 5000;
    Run("seen = {}; relay.LuaOnLoginUserInfo:Add(function(_, r) seen[#seen + 1] = r.Message end)");
    std::atomic<int> turn{0};
    auto player = [&](int me) {
        for (int i = 0; i < kTurns; ++i) {
            while (turn.load() % 2 != me) {
            }
            LoginBridge().OnUserInfo.Raise(sender, Message(std::to_string(me)));
            turn.fetch_add(1);
        }
    };
    std::thread a(player, 0), b(player, 1);
    bool all = StepUntil([&] { return Eval<int>("#seen") == 2 * kTurns; });
    a.join();
    b.join();
    ASSERT_TRUE(all);
    auto seen = Eval<std::vector<std::string>>("seen");
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], i % 2 ? "1" : "0") << i;
}

// Raisers and threads that keep adding and removing subscribers of their own, at once: the
// subscriber that stays sees every raise exactly once, and the others leave nothing behind.
TEST(SdkEventThreadTest, SubscribersChangingOnOtherThreadsNeverLoseOrDoubleACall) {
    constexpr int kRaisers = 4, kChurners = 4, kRaises = 20000, kChanges = 2000;
    Event<MessageEventArgs> event;
    std::atomic<int> stayed{0}, churned{0};
    event.Add(Event<MessageEventArgs>::MakeSubscriber(
        [&](const Object&, const std::shared_ptr<MessageEventArgs>&) { ++stayed; }));
    std::vector<std::thread> threads;
    std::atomic<bool> raising{true};
    for (int c = 0; c < kChurners; ++c) {
        threads.emplace_back([&] {
            auto mine = Event<MessageEventArgs>::MakeSubscriber(
                [&](const Object&, const std::shared_ptr<MessageEventArgs>&) { ++churned; });
            for (int i = 0; i < kChanges || raising.load(); ++i) {
                event.Add(mine);
                event.Add(mine);
                EXPECT_TRUE(event.Remove(mine));
                EXPECT_TRUE(event.Remove(mine));
            }
        });
    }
    std::vector<std::thread> raisers;
    auto record = Message("x");
    for (int r = 0; r < kRaisers; ++r) {
        raisers.emplace_back([&] {
            sdk_test::TestSender sender;
            for (int i = 0; i < kRaises; ++i)
                event.Raise(sender, record);
        });
    }
    for (auto& raiser : raisers)
        raiser.join();
    raising = false;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(stayed.load(), kRaisers * kRaises);
    int before = churned.load();
    event.Raise(sdk_test::TestSender{}, record);
    EXPECT_EQ(churned.load(), before);
    EXPECT_EQ(stayed.load(), kRaisers * kRaises + 1);
}

}  // namespace
