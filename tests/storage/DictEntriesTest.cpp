#include "storage/DictEntries.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

std::vector<std::pair<std::string, std::string>> Contents(const DictEntries& entries) {
    std::vector<std::pair<std::string, std::string>> out;
    entries.ForEach([&](std::string_view k, std::string_view v) { out.emplace_back(k, v); });
    return out;
}

// Random sets, removals and loads against std::map: enough out-of-order keys to merge the
// tree many times and enough replaced bytes to rebuild the buffer.
TEST(DictEntries, BehavesLikeAnOrderedMap) {
    DictEntries entries;
    std::map<std::string, std::string> model;
    std::mt19937 random(5);
    auto randomKey = [&] {
        // Short keys come back often and share prefixes; long ones go past the 8 bytes that
        // are compared as a number.
        std::string key(random() % 4 ? 1 + random() % 3 : 4 + random() % 9, 'a');
        for (char& c : key)
            c = static_cast<char>("ab\0\xff"[random() % 4]);
        return key;
    };
    for (int step = 0; step < 20000; ++step) {
        std::string key = randomKey();
        switch (random() % 8) {
            case 0: {
                EXPECT_EQ(entries.Erase(key), model.erase(key) == 1);
                break;
            }
            case 1: {  // a "file": sorted records, some repeated, appended and put in place
                std::string file;
                std::vector<std::pair<DictEntries::Slice, DictEntries::Slice>> records;
                for (int i = 0; i < 5; ++i) {
                    std::string k = randomKey(), v(random() % 3, 'v');
                    records.push_back(
                        {{file.size(), k.size()}, {file.size() + k.size(), v.size()}});
                    file += k + v;
                    model[k] = v;
                }
                size_t start = entries.AppendBuffer(file);
                for (auto [k, v] : records) {
                    entries.Put({start + k.offset, k.size}, {start + v.offset, v.size});
                }
                break;
            }
            default: {
                std::string value(key.size() <= 3 && random() % 2 ? 2000 : 1,
                                  static_cast<char>('0' + step % 10));
                entries.Set(key, value);
                model[key] = value;
            }
        }
        auto found = entries.Find(key);
        auto it = model.find(key);
        ASSERT_EQ(found.has_value(), it != model.end()) << step;
        if (found) {
            ASSERT_EQ(*found, it->second) << step;
        }
        if (step % 1000 == 0) {
            ASSERT_EQ(Contents(entries), (std::vector<std::pair<std::string, std::string>>(
                                             model.begin(), model.end())));
        }
    }
    EXPECT_EQ(entries.size(), model.size());
    EXPECT_EQ(Contents(entries),
              (std::vector<std::pair<std::string, std::string>>(model.begin(), model.end())));
    // Replaced bytes were reclaimed: the buffer holds little more than the live entries.
    size_t live = 0;
    for (const auto& [k, v] : model)
        live += k.size() + v.size();
    EXPECT_LT(entries.buffer().size(), 2 * live + 64 * 1024);

    entries.Clear();
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(entries.Find("a").has_value());
}

TEST(DictEntries, KeysSetOutOfOrderComeOutSorted) {
    DictEntries entries;
    std::map<std::string, std::string> model;
    for (int i = 3000; i > 0; --i) {  // each new key sorts first: all go through the tree
        std::string key = "key" + std::to_string(i);
        entries.Set(key, std::to_string(i));
        model[key] = std::to_string(i);
    }
    EXPECT_EQ(Contents(entries),
              (std::vector<std::pair<std::string, std::string>>(model.begin(), model.end())));
    EXPECT_EQ(*entries.Find("key1234"), "1234");
}

TEST(DictEntries, SetAcceptsBytesOfItsOwnBuffer) {
    DictEntries entries;
    entries.Set("key", std::string(100, 'x'));
    std::string_view stored = *entries.Find("key");
    entries.Set(stored, stored);  // both views point into the buffer that Set appends to
    EXPECT_EQ(*entries.Find(std::string(100, 'x')), std::string(100, 'x'));
}

}  // namespace
