#include "shell/core/updater/minisign.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "tests/cpp/updater/test_packages.hpp"

namespace {

using namespace shell::updater;
using testing_support::make_key;
using testing_support::minisign;

const std::string data = "package bytes \x01\x02\x03 and more";
const std::string comment = "timestamp:1767182400\tfile:vostrel.tar.gz\tversion:0.2.8";

shell::Result<std::string> verify(const std::string& bytes, const std::string& sig_text,
                                  const std::string& key_text) {
    auto sig = parse_minisign_signature(sig_text);
    if (!sig) return shell::make_error(sig.error());
    auto key = parse_minisign_key(key_text);
    if (!key) return shell::make_error(key.error());
    return verify_minisign(bytes, sig.value(), key.value());
}

// The signature file with the algorithm's second letter replaced.
std::string relabel(std::string text, char second) {
    const auto start = text.find('\n') + 1;
    const auto end = text.find('\n', start);
    std::string raw(74, '\0');
    std::size_t length = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), text.data() + start,
                      end - start, nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
    raw[1] = second;
    return text.replace(start, end - start, testing_support::base64(raw));
}

TEST(Minisign, BothFormsVerifyAndAnswerTheTrustedComment) {
    const auto key = make_key();
    for (bool prehashed : {false, true}) {
        const auto result = verify(data, minisign(key, data, prehashed, comment), key.pub_line());
        ASSERT_TRUE(result) << prehashed << ": " << result.error();
        EXPECT_EQ(result.value(), comment);
    }
}

TEST(Minisign, KeyIsAcceptedAsLineFileOrBase64OfTheFile) {
    const auto key = make_key();
    const std::string sig = minisign(key, data, true, comment);
    for (const std::string& text :
         {key.pub_line(), key.pub_file(), testing_support::base64(key.pub_file()),
          "  " + key.pub_line() + "\r\n"}) {
        EXPECT_TRUE(verify(data, sig, text)) << text;
    }
    // The signature file may come as its Base64 too.
    EXPECT_TRUE(verify(data, testing_support::base64(sig), key.pub_line()));
}

TEST(Minisign, RefusesWhatWasNotSignedByTheKey) {
    const auto key = make_key();
    auto other = make_key();
    auto same_id = make_key();
    same_id.id = key.id;  // another key claiming this key's id
    std::string tampered = data;
    tampered[3] ^= 0x01;
    std::string altered_comment = minisign(key, data, true, comment);
    altered_comment.replace(altered_comment.find("version:0.2.8"), 13, "version:9.9.9");

    struct Case {
        const char* name;
        bool prehashed;
        std::string bytes, sig, key, error;
    };
    const std::vector<Case> cases = {
        {"tampered byte, legacy", false, tampered, minisign(key, data, false, comment),
         key.pub_line(), "does not verify"},
        {"tampered byte, prehashed", true, tampered, minisign(key, data, true, comment),
         key.pub_line(), "does not verify"},
        {"other key", true, data, minisign(other, data, true, comment), key.pub_line(),
         "signed with another key"},
        {"other key with this key's id", true, data, minisign(same_id, data, true, comment),
         key.pub_line(), "does not verify"},
        // An "Ed" signature relabelled "ED" must not pass as the other form.
        {"legacy signature relabelled prehashed", true, data,
         relabel(minisign(key, data, false, comment), 'D'), key.pub_line(), "does not verify"},
        {"trusted comment altered", true, data, altered_comment, key.pub_line(),
         "trusted comment does not verify"},
    };
    for (const auto& c : cases) {
        const auto result = verify(c.bytes, c.sig, c.key);
        ASSERT_FALSE(result) << c.name;
        EXPECT_NE(result.error().find(c.error), std::string::npos)
            << c.name << ": " << result.error();
    }
}

TEST(Minisign, DamagedTextsAreRefusedWithAReason) {
    const auto key = make_key();
    const std::string good = minisign(key, data, true, comment);
    const auto second_line_end = good.find('\n', good.find('\n') + 1);
    std::string truncated = good;
    truncated.erase(second_line_end - 8, 8);  // the signature line cut short
    std::string no_global = good.substr(0, good.find("\ntrusted comment") + 1);
    const std::vector<std::pair<std::string, std::string>> signatures = {
        {truncated, "truncated"},
        {no_global, "four lines"},
        {good.substr(0, good.size() - 20), "truncated"},
        {"", "not a minisign signature"},
        {"untrusted comment: x\nnot base64!\ntrusted comment: c\nAAAA\n", "truncated"},
    };
    for (const auto& [text, error] : signatures) {
        const auto parsed = parse_minisign_signature(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_NE(parsed.error().find(error), std::string::npos)
            << parsed.error() << " for " << text;
    }
    for (const std::string& text :
         std::vector<std::string>{"", "RWQ", key.pub_line().substr(0, 40)}) {
        EXPECT_FALSE(parse_minisign_key(text)) << text;
    }
}

}  // namespace

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VOSTREL_SOURCE_DIR) + "/tests/fixtures/minisign/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Made by the minisign program (0.11) with a throw-away key whose secret half was deleted, so
// the reading of its own files is checked, not only our reading of our own test vectors.
TEST(Minisign, ReadsWhatTheMinisignProgramWrites) {
    const auto key = parse_minisign_key(fixture("test.pub"));
    ASSERT_TRUE(key) << key.error();
    EXPECT_EQ(key_id_text(key.value().key_id), "D8C5C4B1C0B25AC1");  // as its comment says
    const std::string data = fixture("data.txt");
    for (const auto& [file, comment, prehashed] :
         std::vector<std::tuple<std::string, std::string, bool>>{
             {"data.txt.minisig", "version:1.0.0", true},
             {"data.txt.legacy.minisig", "version:1.0.0 legacy", false}}) {
        const auto sig = parse_minisign_signature(fixture(file));
        ASSERT_TRUE(sig) << file << ": " << sig.error();
        EXPECT_EQ(sig.value().prehashed, prehashed) << file;
        const auto verified = verify_minisign(data, sig.value(), key.value());
        ASSERT_TRUE(verified) << file << ": " << verified.error();
        EXPECT_EQ(verified.value(), comment);
        EXPECT_FALSE(verify_minisign(data + " ", sig.value(), key.value())) << file;
    }
}

}  // namespace
