#include "diagnostics/FragmentSet.h"
#include "diagnostics/LogQueue.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

// Both searches against the plain one, over messages made of the fragments' own bytes and
// pieces of them, where a skip that goes too far would show.
TEST(FragmentSet, FindsWhatAPlainSearchFinds) {
    const std::vector<std::vector<std::string>> sets = {
        {"lua::State disposed with ", " has been destroyed", "module 'emmy_core' not found:",
         "Lua handle(s) still alive: drop every Ref and Function before the state"},
        {"abcd", "bcdbcdbcdbcdbcd"},  // a window of one block and its stride of two bytes
        {"abcabd", "bcab", "xyz"},
        {"aa", "a"},  // a text shorter than the search's block
        {"", "x"},
    };
    std::mt19937 random(11);
    for (const auto& fragments : sets) {
        FragmentSet set(fragments);
        std::string alphabet;
        for (const auto& f : fragments)
            alphabet += f;
        alphabet += " q";
        for (int round = 0; round < 3000; ++round) {
            std::string message;
            const size_t length = random() % 160;
            while (message.size() < length) {
                const std::string& f = fragments[random() % fragments.size()];
                if (random() % 4 == 0 && !f.empty()) {
                    message += f.substr(random() % f.size());
                } else {
                    message += alphabet[random() % alphabet.size()];
                }
            }
            bool expected = false;
            for (const auto& f : fragments)
                expected = expected || message.find(f) != std::string::npos;
            ASSERT_EQ(set.FoundIn(message), expected) << "'" << message << "'";
        }
    }
    EXPECT_FALSE(FragmentSet().FoundIn("anything"));
}

// The ring against a plain double-ended queue over pushes, pops and limits that change.
TEST(LogQueue, KeepsTheNewestEntriesInOrderWithinItsLimit) {
    std::mt19937 random(5);
    LogQueue queue;
    std::deque<std::string> model;
    size_t limit = 3;
    for (int step = 0; step < 5000; ++step) {
        const unsigned action = random() % 10;
        if (action == 0) {
            limit = 1 + random() % 20;
        } else if (action == 1) {
            const size_t count = random() % 5;
            queue.PopFront(count);
            model.erase(model.begin(),
                        model.begin() + static_cast<long>(std::min(count, model.size())));
        } else {
            const std::string text = std::to_string(step);
            queue.PushSlot(limit).Message = text;
            while (model.size() >= limit)
                model.pop_front();
            model.push_back(text);
        }
        ASSERT_EQ(queue.size(), model.size());
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(queue[i].Message, model[i]) << step;
    }
}

}  // namespace
