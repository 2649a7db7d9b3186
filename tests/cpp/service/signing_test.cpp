#include <gtest/gtest.h>

#include "core/signing.hpp"
#include "test_support.hpp"

namespace service {
namespace {

using nlohmann::json;
using testing::read_fixture;
using testing::test_secret;

json vectors() {
    return json::parse(read_fixture("tests/fixtures/signature-vectors.json"));
}

// The shared vectors hold what the client answers; every verifiable case must pass, and a case
// whose signing text used a member the answer no longer carries must be refused.
TEST(Signature, VerifiesTheClientsAnswers) {
    const json all = vectors();
    ASSERT_FALSE(all["cases"].empty());
    for (const auto& c : all["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const auto verdict = verify_signature(c["answer"], test_secret());
        EXPECT_EQ(verdict.ok(), c["service_verifiable"].get<bool>());
        if (!verdict.ok()) continue;
        EXPECT_EQ(signing_text(verdict.value(), test_secret()), c["signing_text"]);
    }
}

TEST(Signature, RefusesAChangedMember) {
    const json all = vectors();
    for (const auto& c : all["cases"]) {
        if (!c["service_verifiable"].get<bool>()) continue;
        SCOPED_TRACE(c["name"].get<std::string>());
        json changed = c["answer"];
        changed["timestamp"] = changed["timestamp"].get<std::string>() + "0";
        EXPECT_FALSE(verify_signature(changed, test_secret()).ok());
        json added = c["answer"];
        added["batchId"] = "x";
        EXPECT_FALSE(verify_signature(added, test_secret()).ok());
        EXPECT_FALSE(verify_signature(c["answer"], test_secret() + "x").ok());
    }
}

// Bodies make_signature cannot produce: the check must not be satisfiable by them at all.
TEST(Signature, RefusesBodiesTheClientNeverSends) {
    const std::string secret = test_secret();
    std::map<std::string, std::string> members{{"timestamp", "1"}, {"nonce", "n"}};
    json good(members);
    good["sign"] = sha256_hex(signing_text(members, secret));
    ASSERT_TRUE(verify_signature(good, secret).ok());

    // A caller "secret" would take the shared secret's place in the signing text.
    std::map<std::string, std::string> forged = members;
    forged["secret"] = "mine";
    json with_secret(forged);
    with_secret["sign"] = sha256_hex(signing_text({{"nonce", "n"}, {"timestamp", "1"}}, "mine"));
    EXPECT_FALSE(verify_signature(with_secret, secret).ok());

    json with_number = good;
    with_number["batchCount"] = 3;
    EXPECT_FALSE(verify_signature(with_number, secret).ok());
    json without_sign = good;
    without_sign.erase("sign");
    EXPECT_FALSE(verify_signature(without_sign, secret).ok());
    json upper = good;
    std::string sign = good["sign"];
    for (auto& ch : sign) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    upper["sign"] = sign;
    EXPECT_FALSE(verify_signature(upper, secret).ok());
    EXPECT_FALSE(verify_signature(json::array(), secret).ok());
}

}  // namespace
}  // namespace service
