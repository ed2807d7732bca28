#include <gtest/gtest.h>

#include <string>

#include "gbk_fixture.h"
#include "sysutil/sysutil.h"

namespace quorvane::testing {
namespace {

struct EncodeCase {
    const char* input;  // UTF-8, converted to GBK
    const char* byteWise;
    const char* utf8Wise;
};

class EncodeTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTable, EscapesByteWiseAndAsUtf8) {
    const EncodeCase& c = GetParam();
    const std::string in = gbk(c.input);
    EXPECT_EQ(result(urlCode(in.c_str())), c.byteWise);
    EXPECT_EQ(result(webCode(in.c_str())), c.byteWise);
    EXPECT_EQ(result(webCodeUTF8(in.c_str())), c.utf8Wise);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, EncodeTable,
                         ::testing::Values(EncodeCase{"a b&c", "a%20b%26c", "a b%26c"},
                                           EncodeCase{"100%", "100%25", "100%25"},
                                           EncodeCase{"中", "%D6%D0", "%E4%B8%AD"},
                                           EncodeCase{"x_y.z", "x%5Fy%2Ez", "x%5Fy%2Ez"},
                                           EncodeCase{"", "", ""},
                                           // Only letters and digits stay plain byte-wise.
                                           EncodeCase{"-_.~", "%2D%5F%2E%7E", "%2D%5F%2E%7E"},
                                           // The UTF-8 form keeps spaces, escapes "+" and the line controls.
                                           EncodeCase{"1+1 =2", "1%2B1%20%3D2", "1%2B1 %3D2"},
                                           EncodeCase{"\r\n\t", "%0D%0A%09", "%0D%0A%09"},
                                           // Mixed text keeps its order: two escapes per character
                                           // byte-wise, three as UTF-8.
                                           EncodeCase{"a中b文c", "a%D6%D0b%CE%C4c", "a%E4%B8%ADb%E6%96%87c"},
                                           EncodeCase{"\"'\\|", "%22%27%5C%7C", "%22%27%5C%7C"}));

TEST(Encodings, NullIsTheEmptyText) {
    EXPECT_EQ(result(urlCode(nullptr)), "");
    EXPECT_EQ(result(webCodeUTF8(nullptr)), "");
    EXPECT_EQ(result(webDecode(nullptr)), "");
    EXPECT_EQ(result(webDecodeUTF8(nullptr)), "");
}

TEST(Encodings, DecodesEscapesByteWise) {
    EXPECT_EQ(result(webDecode("a%20b%26c")), "a b&c");
    EXPECT_EQ(result(webDecode("%D6%D0")), gbk("中"));
    EXPECT_EQ(result(webDecode("%d6%d0")), gbk("中"));
    EXPECT_EQ(result(webDecode("a+b")), "a+b");
    EXPECT_EQ(result(webDecode("no escapes, 中文")), "no escapes, 中文");
    EXPECT_EQ(result(webDecodeUTF8("%E4%B8%AD")), gbk("中"));
    EXPECT_EQ(result(webDecodeUTF8("%e4%b8%ad%20x")), gbk("中 x"));
}

TEST(Encodings, MalformedEscapesStayInsideTheInput) {
    // Fewer than two characters after "%" and non-hex digits are copied as they are.
    EXPECT_EQ(result(webDecode("a%2")), "a%2");
    EXPECT_EQ(result(webDecode("%")), "%");
    EXPECT_EQ(result(webDecode("%zz1")), "%zz1");
    EXPECT_EQ(result(webDecodeUTF8("a%E")), "a%E");
}

TEST(Encodings, RoundTripsThroughDecode) {
    const std::string text = gbk("订单 100% 完成！\r\n&x=1");
    const std::string escaped = result(urlCode(text.c_str()));
    EXPECT_EQ(result(webDecode(escaped.c_str())), text);
    const std::string escapedUtf8 = result(webCodeUTF8(text.c_str()));
    EXPECT_EQ(result(webDecodeUTF8(escapedUtf8.c_str())), text);
}

TEST(Encodings, UnrepresentableCharactersDecodeToTheDefaultCharacter) {
    // U+1F600 has no GBK form.
    EXPECT_EQ(result(webDecodeUTF8("a%F0%9F%98%80b")), "a?b");
}

TEST(Encodings, LoneLeadByteAtTheEndIsEscaped) {
    const char input[] = {'a', static_cast<char>(0xD6), '\0'};
    EXPECT_EQ(result(webCodeUTF8(input)), "a%D6");
}

TEST(Encodings, OneByteCharactersAndStrayBytesKeepTheirNeighbours) {
    // Found by the encodings fuzz target: the one-byte euro sign 0x80 was taken
    // as the first half of a pair, which broke the character after it.
    struct Case {
        std::string gbkText;
        const char* escaped;
    };
    const Case cases[] = {
        {"\x80", "%E2%82%AC"},
        {"\x02\x80", "\x02%E2%82%AC"},
        {"\x80" + gbk("啊"), "%E2%82%AC%E5%95%8A"},
        // A lead byte before a byte that cannot follow it: escaped alone.
        {"\xB0 x", "%B0 x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(result(webCodeUTF8(c.gbkText.c_str())), c.escaped);
    }
    for (const Case& c : {cases[0], cases[1], cases[2]}) {
        const std::string escaped = result(webCodeUTF8(c.gbkText.c_str()));
        EXPECT_EQ(result(webDecodeUTF8(escaped.c_str())), c.gbkText) << c.escaped;
    }
}

TEST(Encodings, EachExportKeepsItsOwnResult) {
    const char* first = urlCode("a b");
    const std::string kept = first;
    webCode("other");
    webDecode("%41");
    EXPECT_EQ(std::string(first), kept) << "a call of another export must not touch this result";
}

}  // namespace
}  // namespace quorvane::testing
