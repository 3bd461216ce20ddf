// Where lines break and how an image is cut into pieces: the arithmetic below the pictures,
// with widths in characters so every case reads at a glance.
#include "engine/render/ImageGeometry.h"
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// One unit per code point.
float Characters(std::string_view text) {
    float count = 0;
    for (size_t at = 0; at < text.size(); ++count)
        NextCodePoint(text, at);
    return count;
}

struct WrapCase {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksWhereAReaderExpects) {
    EXPECT_EQ(WrapLines(GetParam().text, GetParam().width, Characters), GetParam().lines);
}

const WrapCase kWrapCases[] = {
    {"FitsOnOneLine", "hello world", 20, {"hello world"}},
    {"AtTheLastSpace", "the quick brown fox", 10, {"the quick", "brown fox"}},
    {"ALongWordIsCut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
    {"BetweenIdeographs", "文字会在宽度处换行", 4, {"文字会在", "宽度处换", "行"}},
    {"MixedScripts", "金币 1234567", 6, {"金币", "123456", "7"}},
    {"LineFeedsAndBlankLines", "one\n\ntwo\r\nthree", 10, {"one", "", "two", "three"}},
    {"NoWidthStillOneCharacterALine", "abc", 0, {"a", "b", "c"}},
    {"MalformedBytesCountAsOne",
     "ab\xff\xfe"
     "cd",
     3,
     {"ab\xff",
      "\xfe"
      "cd"}},
};

INSTANTIATE_TEST_SUITE_P(Table, WrapTest, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlignedOffsetTest, PlacesABlockAtTheStartMiddleOrEnd) {
    EXPECT_EQ(AlignedOffset(20, 100, AnchorColumn(TextAnchor::UpperLeft)), 0);
    EXPECT_EQ(AlignedOffset(20, 100, AnchorColumn(TextAnchor::MiddleCenter)), 40);
    EXPECT_EQ(AlignedOffset(20, 100, AnchorRow(TextAnchor::LowerRight)), 80);
}

// A 40 x 20 sprite at the top right of an 80 x 80 texture, borders 4 left, 2 bottom, 6 right
// and 8 top.
class ImagePiecesTest : public ::testing::Test {
protected:
    Texture2D texture{"t", 80, 80, std::vector<uint8_t>(80 * 80 * 4)};
    Sprite sprite{"s", &texture, Rect(40, 60, 40, 20)};
    Image image;
};

TEST_F(ImagePiecesTest, ASlicedImageKeepsItsBordersAndShrinksThemWhenTooSmall) {
    sprite.SetBorder({4, 2, 6, 8});
    image.SetSprite(&sprite);
    image.SetType(Image::Type::Sliced);
    auto pieces = ImagePieces(image, {100, 50});
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces[0].local, Rect(0, 0, 4, 2));    // bottom left corner
    EXPECT_EQ(pieces[4].local, Rect(4, 2, 90, 40));  // the stretched middle
    EXPECT_EQ(pieces[8].local, Rect(94, 42, 6, 8));  // top right corner
    EXPECT_FLOAT_EQ(pieces[0].uv.u0, 0.5f);
    EXPECT_FLOAT_EQ(pieces[0].uv.v0, 0.25f);  // the sprite's bottom row, from the texture's top
    EXPECT_FLOAT_EQ(pieces[8].uv.u1, 1.0f);
    EXPECT_FLOAT_EQ(pieces[8].uv.v1, 0.0f);

    // Narrower than both side borders: they share the width in proportion, no middle column.
    auto narrow = ImagePieces(image, {5, 50});
    ASSERT_EQ(narrow.size(), 6u);
    EXPECT_EQ(narrow[0].local, Rect(0, 0, 2, 2));
    EXPECT_EQ(narrow[1].local, Rect(2, 0, 3, 2));
}

TEST_F(ImagePiecesTest, AFilledImageShowsItsShareFromItsOrigin) {
    image.SetSprite(&sprite);
    image.SetType(Image::Type::Filled);
    image.SetFillAmount(0.25f);
    auto left = ImagePieces(image, {100, 50});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].local, Rect(0, 0, 25, 50));
    EXPECT_FLOAT_EQ(left[0].uv.u1, 0.625f);

    image.SetFillOrigin(1);
    image.SetFillMethod(Image::FillMethod::Vertical);
    auto top = ImagePieces(image, {100, 50});
    EXPECT_EQ(top[0].local, Rect(0, 37.5f, 100, 12.5f));
    EXPECT_FLOAT_EQ(top[0].uv.v0, 0.0625f);

    image.SetFillAmount(2.0f);  // clamped
    EXPECT_EQ(ImagePieces(image, {100, 50})[0].local, Rect(0, 0, 100, 50));
}

}  // namespace
