#include "storage/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(TextEncoding, MalformedUtf8BecomesOneReplacementPerMaximalSubpart) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain \xE4\xB8\xAD \xF0\x9F\x98\x80", "plain \xE4\xB8\xAD \xF0\x9F\x98\x80"},
        {"a\x80"
         "b",
         "a" + kFffd + "b"},  // lone continuation byte
        {"\xE4\xB8", kFffd},  // cut short: one subpart
        {"\xE4\xB8"
         "a",
         kFffd + "a"},
        {"\xC0\xAF", kFffd + kFffd},                          // overlong lead is never valid
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
        {"\xF0\x9F\x98", kFffd},
        {"\xFF", kFffd},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextEncoding::Utf8WithReplacement(c.in), c.out);
        EXPECT_EQ(TextEncoding::IsValidUtf8(c.in), c.in == c.out);
    }
}

TEST(TextEncoding, AsciiAndLatin1Views) {
    EXPECT_EQ(TextEncoding::ToAscii("a\xE4\xB8\xAD"
                                    "b\xF0\x9F\x98\x80\x80"
                                    "c"),
              "a?b???c")
        << "a character beyond the basic plane is two units, the stray byte one";
    EXPECT_EQ(TextEncoding::Latin1ToUtf8("caf\xE9\x7F"), "caf\xC3\xA9\x7F");
}

}  // namespace
