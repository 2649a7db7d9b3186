// The request signature against the shared vectors (worked out apart from this code) and the
// command's own behaviour on the clock, the randomness and bad bodies.
#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "src/cmds/bodies.hpp"
#include "src/states/states.hpp"
#include "src/utils/device/signature.hpp"
#include "tests/cpp/device/fake_app.hpp"

namespace vostrel {
namespace {

using nlohmann::json;

std::string read_fixture(const std::string& name) {
    std::ifstream in(std::string(VOSTREL_SOURCE_DIR) + "/tests/fixtures/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string test_secret() {
    std::string secret = read_fixture("sign-secret.txt");
    while (!secret.empty() && std::isspace(static_cast<unsigned char>(secret.back())))
        secret.pop_back();
    return secret;
}

json vectors() {
    return json::parse(read_fixture("signature-vectors.json"));
}

TextMap device_of(const json& doc) {
    return doc.at("device").get<TextMap>();
}

SignatureInputs inputs_of(const json& vector) {
    SignatureInputs inputs;
    inputs.now = {vector.at("seconds").get<std::uint64_t>(),
                  vector.at("nanos").get<std::uint32_t>()};
    const auto hex = vector.at("random_hex").get<std::string>();
    for (std::size_t i = 0; i < inputs.random.size(); ++i)
        inputs.random[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return inputs;
}

// What a verifier does: the answer without "sign", plus the secret, signed again.
std::string resign(const json& answer, const std::string& secret) {
    SignatureMap entries = answer.get<SignatureMap>();
    entries.erase("sign");
    entries["secret"] = secret;
    return sha256_hex(signing_text(entries));
}

TEST(Signature, MatchesEveryVector) {
    const json doc = vectors();
    const std::string secret = test_secret();
    ASSERT_EQ(secret.size(), 75u);
    for (const auto& vector : doc.at("cases")) {
        SCOPED_TRACE(vector.at("name").get<std::string>());
        const auto inputs = inputs_of(vector);
        EXPECT_EQ(make_nonce(inputs.now, inputs.random), vector.at("nonce"));
        auto answer =
            sign_request(vector.at("body").get<std::string>(), device_of(doc), secret, inputs);
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_EQ(json(answer.value()), vector.at("answer"));
        EXPECT_EQ(answer.value().at("sign"), vector.at("sign"));
        EXPECT_EQ(sha256_hex(vector.at("signing_text").get<std::string>()), vector.at("sign"));
        // A caller's own "secret" or "sign" went into the text but not the answer, so only
        // the other answers verify from what they carry.
        EXPECT_EQ(resign(vector.at("answer"), secret) == vector.at("sign"),
                  vector.at("service_verifiable").get<bool>());
    }
}

TEST(Signature, SigningTextJoinsInByteOrderUnescaped) {
    const SignatureMap entries{{"a", "1"}, {"Z", ""}, {"ab", "x&y=z"}, {"\xc3\xa9", "e"}};
    EXPECT_EQ(signing_text(entries), "Z=&a=1&ab=x&y=z&\xc3\xa9=e");
    EXPECT_EQ(signing_text({}), "");
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Signature, NumberTextsArePlainDecimals) {
    const std::pair<double, const char*> table[] = {
        {3, "3"},
        {2.5, "2.5"},
        {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
        {9007199254740993.0, "9007199254740992"},
        {-12.75, "-12.75"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {123456789.125, "123456789.125"},
    };
    for (const auto& [value, text] : table) EXPECT_EQ(number_text(value), text) << value;
    EXPECT_EQ(number_text(1.7976931348623157e308).size(), 309u);
}

TEST(Signature, BodiesThatAreNoObjectAreRefused) {
    for (const char* body :
         {"", "not json", "[1,2]", "\"text\"", "3", "null", "{\"a\":1e400}", "{\"a\":\"\xff\"}"}) {
        auto members = caller_members(body);
        EXPECT_FALSE(members.ok()) << body;
    }
    auto members = caller_members(R"({"n":-1,"big":18446744073709551615,"s":"t","b":false})");
    ASSERT_TRUE(members.ok());
    EXPECT_EQ(members.value(),
              (SignatureMap{{"n", "-1"}, {"big", "18446744073709551616"}, {"s", "t"}}));
}

TEST(Signature, AnswerIsCompactJsonOfStrings) {
    EXPECT_EQ(signature_json({{"a", "1"}, {"q", "say \"hi\"\n"}, {"u", "\xe4\xb8\xad"}}),
              "{\"a\":\"1\",\"q\":\"say \\\"hi\\\"\\n\",\"u\":\"\xe4\xb8\xad\"}");
}

class SignatureCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        m_app = testing::make_fake_app();
        m_app->manage(std::make_shared<DeviceState>(device_of(vectors())));
    }
    std::unique_ptr<shell::App> m_app;
};

TEST_F(SignatureCommand, SignsWithTheBuildSecretAndFreshNonces) {
    std::set<std::string> nonces;
    for (int i = 0; i < 2; ++i) {
        auto answer = cmds::run_make_signature(*m_app, R"({"base64":"abc","batchCount":3})");
        ASSERT_TRUE(answer.ok()) << answer.error();
        ASSERT_TRUE(answer.value().is_string());
        const json map = json::parse(answer.value().get<std::string>());
        EXPECT_EQ(map.size(), 14u + 3u + 2u);
        EXPECT_FALSE(map.contains("secret"));
        EXPECT_EQ(map.at("batchCount"), "3");
        EXPECT_EQ(map.at("nonce").get<std::string>().size(), 32u);
        const auto sign = map.at("sign").get<std::string>();
        EXPECT_EQ(sign.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(resign(map, test_secret()), sign);
        const auto age = std::time(nullptr) - std::stoll(map.at("timestamp").get<std::string>());
        EXPECT_LE(std::abs(age), 5);
        nonces.insert(map.at("nonce").get<std::string>());
    }
    EXPECT_EQ(nonces.size(), 2u);
}

TEST_F(SignatureCommand, RejectsBodiesThatAreNoObject) {
    auto answer = cmds::run_make_signature(*m_app, "[]");
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), "the signature body is not a JSON object");
}

}  // namespace
}  // namespace vostrel
