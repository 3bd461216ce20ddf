#include "engine/assets/TextIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::TextIndex;

// Enough texts to make the table grow several times from empty, so that every text is found
// again after being moved.
TEST(TextIndex, FindsEveryTextAtItsPlaceAfterGrowingAndRefusesRepeats) {
    TextIndex index;
    EXPECT_FALSE(index.Find("anything").has_value()) << "an empty index";

    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back("Assets/Texts/" + std::to_string(i));
    texts.push_back("");  // the empty text is a text like any other
    for (const auto& text : texts)
        ASSERT_TRUE(index.Add(text)) << text;

    EXPECT_FALSE(index.Add("Assets/Texts/17")) << "already there";
    EXPECT_FALSE(index.Add(""));
    EXPECT_EQ(index.size(), texts.size());
    for (size_t place = 0; place < texts.size(); ++place)
        EXPECT_EQ(index.Find(texts[place]), place) << texts[place];
    EXPECT_FALSE(index.Find("Assets/Texts/1000").has_value());
    EXPECT_FALSE(index.Find("Assets/Texts/").has_value());
}

}  // namespace
