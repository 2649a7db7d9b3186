// The bridge's JSON reader and writer against nlohmann's own parse() and replacing dump():
// the same values, the same texts, the same inputs refused.
#include "shell/core/json_fast.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using nlohmann::json;

std::string reference_dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Equal values of equal types all the way down (1, 1u and 1.0 compare equal in nlohmann).
bool same(const json& a, const json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !same(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b && reference_dump(a) == reference_dump(b);
}

void expect_like_nlohmann(const std::string& text) {
    const json reference = json::parse(text, nullptr, false);
    auto ours = shell::json_fast::parse(text);
    ASSERT_EQ(ours.ok(), !reference.is_discarded()) << "input: " << text;
    if (ours.ok()) {
        EXPECT_TRUE(same(ours.value(), reference)) << "input: " << text;
    }
}

TEST(JsonFastParse, ReadsWhatNlohmannReadsAndRefusesWhatItRefuses) {
    const std::vector<std::string> cases = {
        // values, spacing, the byte order mark
        "0",
        "-0",
        "1",
        "-1",
        "123456789",
        " \t\r\n[ 1 , 2 ]\n ",
        "\xEF\xBB\xBF{}",
        "true",
        "false",
        "null",
        "\"\"",
        "[]",
        "{}",
        "[[[]]]",
        "{\"a\":{\"b\":[1,{}]}}",
        // numbers at the edges of the integer types and of floating point
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "1.5",
        "-0.0",
        "1e2",
        "1E+2",
        "1e-2",
        "0.1",
        "1e308",
        "4.9e-324",
        "1e-400",
        "-1e-400",
        "2.2250738585072014e-308",
        "123456789012345678901234567890",
        // duplicate keys keep the last value
        "{\"a\":1,\"a\":[2]}",
        "{\"a\":{\"x\":1},\"b\":2,\"a\":3}",
        // escapes, surrogate pairs, non-ASCII text
        "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"",
        "\"\\u0000\\u001f\\u00e9\\u4E2D\"",
        "\"\\ud83d\\ude00\"",
        "\"\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xC3\xA9\"",
        "\"\x7F\"",
        // refused: grammar
        "",
        " ",
        "[",
        "]",
        "[1,]",
        "[,1]",
        "{\"a\"}",
        "{\"a\":}",
        "{\"a\":1,}",
        "{1:2}",
        "{'a':1}",
        "01",
        "-",
        "+1",
        ".5",
        "1.",
        "1e",
        "1e+",
        "0x10",
        "--1",
        "1 2",
        "[1 2]",
        "tru",
        "nul",
        "True",
        "NaN",
        "Infinity",
        "1e400",
        "-1e400",
        "\xEF\xBB",
        "\xEF\xBB\xBF",
        " \xEF\xBB\xBF"
        "1",
        "[1]x",
        "\"abc",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\u12g4\"",
        "//",
        // refused: strings
        "\"a\nb\"",
        "\"\t\"",
        "\"\x01\"",
        "\"\\ud83d\"",
        "\"\\ud83dx\"",
        "\"\\ud83d\\u0041\"",
        "\"\\ude00\"",
        "\"\x80\"",
        "\"\xC0\xAF\"",
        "\"\xC3\"",
        "\"\xE0\x80\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\xFF\"",
    };
    for (const auto& text : cases) expect_like_nlohmann(text);
    // nlohmann stops reading at a NUL byte after a value; strict JSON has no such end.
    EXPECT_FALSE(shell::json_fast::parse(std::string("[1]\0x", 5)).ok());
    expect_like_nlohmann(std::string("\"a\0b\"", 5));
}

TEST(JsonFastParse, AgreesWithNlohmannOnRandomShortTexts) {
    // Short texts from the characters where readers disagree most; a fixed seed keeps any
    // failure reproducible.
    const std::string alphabet = "[]{},:\"\\u019-+.eE tfnrlsaD8c \x80\xC3\xA9\xED\xA0\x01x";
    std::mt19937 random(20240611);
    for (int n = 0; n < 100000; ++n) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 10);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        expect_like_nlohmann(text);
        if (HasFailure()) return;
    }
}

TEST(JsonFastParse, ErrorNamesTheOffsetAndDeepNestingIsNoProblem) {
    auto bad = shell::json_fast::parse("[1, 2, x]");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "invalid JSON at byte 7");

    const std::size_t depth = 200000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    auto value = shell::json_fast::parse(deep);
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(shell::json_fast::dump(value.value()), deep);
}

TEST(JsonFastParse, LongStringsWithEscapesAndNonAsciiComeOutWhole) {
    std::string body;
    for (int i = 0; i < 5000; ++i) body += "abcdefgh\\n\xE4\xB8\xAD\\u00e9/";
    const std::string text = "{\"k\":\"" + body + "\"}";
    auto ours = shell::json_fast::parse(text);
    ASSERT_TRUE(ours.ok());
    EXPECT_TRUE(same(ours.value(), json::parse(text)));
}

TEST(JsonFastDump, WritesNlohmannsText) {
    const json values = json::array({
        nullptr,
        true,
        false,
        0,
        -1,
        std::uint64_t(18446744073709551615ULL),
        std::int64_t(-9223372036854775807LL - 1),
        1.0,
        -0.0,
        0.1,
        1e21,
        1e-7,
        3.14159,
        1e308,
        std::numeric_limits<double>::infinity(),
        "",
        "plain",
        "\"\\/\b\f\n\r\t",
        "\x01\x1f\x7f",
        "\xE4\xB8\xAD\xF0\x9F\x98\x80",
        json::object({{"b", 1}, {"a", json::array({1, "x"})}}),
        json::object(),
        json::array(),
    });
    EXPECT_EQ(shell::json_fast::dump(values), reference_dump(values));
    std::string appended = "{\"ok\":";
    shell::json_fast::dump_to(appended, values);
    EXPECT_EQ(appended, "{\"ok\":" + reference_dump(values));
}

TEST(JsonFastDump, ReplacesIllFormedUtf8AsNlohmannDoes) {
    const std::vector<std::string> cases = {
        "\x80",
        "a\xFF"
        "b",
        "\xC0\xAF",
        "\xC3",
        "x\xC3",
        "\xE0\x80\x80",
        "\xE2\x28\xA1",
        "\xED\xA0\x80",
        "\xED\x9F\xBF",
        "\xF0\x90\x80",
        "\xF0\x90\x80"
        "A",
        "\xF4\x90\x80\x80",
        "\xF4\x8F\xBF\xBF",
        "\xF5\x80",
        "\xEF\xBF\xBD",
        "ok\xE4\xB8"
        "\xE4\xB8\xAD",
    };
    for (const auto& text : cases) {
        EXPECT_EQ(shell::json_fast::dump(json(text)), reference_dump(json(text))) << text;
    }
    // Random bytes, weighted to the lead and continuation bytes where replacement happens.
    std::mt19937 random(7);
    const std::string bytes = "a\"\\\n\x7F\x80\x8F\x90\x9F\xA0\xBF\xC2\xDF\xE0\xED\xEF\xF0\xF4\xF5";
    for (int n = 0; n < 50000; ++n) {
        std::string text;
        for (int i = 0, length = 1 + static_cast<int>(random() % 8); i < length; ++i)
            text += bytes[random() % bytes.size()];
        ASSERT_EQ(shell::json_fast::dump(json(text)), reference_dump(json(text)));
    }
}

}  // namespace
