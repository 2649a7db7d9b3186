#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "src/utils/files/base64.hpp"

namespace {

using vostrel::files::base64_decode;
using vostrel::files::base64_encode;

TEST(Base64Decode, PaddingMayBeCompleteShortenedOrLeftOut) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"QQ==", "A"},
        {"QQ=", "A"},
        {"QQ", "A"},
        {"QUI=", "AB"},
        {"QUI", "AB"},
        {"QUJD", "ABC"},
        {"QUJDRA", "ABCD"},
        {"QUJDRA==", "ABCD"},
        {"+/+/", "\xFB\xFF\xBF"},
    };
    for (const auto& [text, bytes] : cases) {
        auto decoded = base64_decode(text);
        ASSERT_TRUE(decoded.has_value()) << text;
        EXPECT_EQ(*decoded, bytes) << text;
    }
}

TEST(Base64Decode, RejectsEverythingOutsideTheStrictForm) {
    for (const char* text : {
             "Q",      // a lone character in the last group
             "QUJDR",  // likewise after a full group
             "=",
             "==",
             "====",  // padding with nothing to pad
             "Q===",  // "=" in the second place
             "QUJD=",
             "QUJD==",  // "=" opening a group
             "QUI==",   // padding running past the group
             "QQ=A",
             "QQ==QQ==",  // something other than "=" after "="
             "QR==",
             "QUJ=",
             "QR",
             "QUJ",  // unused low bits that are not zero
             " QQ==",
             "QQ==\n",
             "QU\r\nJD",                     // white space and line breaks
             "data:text/plain;base64,QQ==",  // a data-URL prefix
             "QQ-_",
             "QQ.=",  // characters of other alphabets
         })
        EXPECT_EQ(base64_decode(text), std::nullopt) << testing::PrintToString(text);
    EXPECT_EQ(base64_decode(std::string("QQ\0=", 4)), std::nullopt);
}

TEST(Base64, EncodingRoundTripsEveryByteAndLength) {
    EXPECT_EQ(base64_encode("a"), "YQ==");
    EXPECT_EQ(base64_encode("ab"), "YWI=");
    EXPECT_EQ(base64_encode("abc"), "YWJj");
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 70; ++length) {
        std::string bytes(length, '\0');
        for (auto& b : bytes) b = static_cast<char>(random());
        const auto text = base64_encode(bytes);
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(base64_decode(text), bytes);
        // The same bytes without their padding.
        EXPECT_EQ(base64_decode(text.substr(0, text.find('='))), bytes);
    }
}

}  // namespace
