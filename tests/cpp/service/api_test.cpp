#include <gtest/gtest.h>

#include "api/api.hpp"
#include "test_support.hpp"
#include "users/passwords.hpp"

namespace service {
namespace {

using nlohmann::json;

constexpr std::int64_t k_start = 1767170000;  // 2026-12-31 08:33:20 UTC

class ApiTest : public ::testing::Test {
  protected:
    ApiTest() : config(testing::test_config()), api(config, memory.store, [this] { return now; }) {}

    void add_user(const std::string& name, const std::string& password) {
        const UserRecord user{name, hash_password(password).value(), "Nick", "[\"a.png\"]", false};
        ASSERT_TRUE(memory.store.add_user(user, now));
    }

    json call(const std::string& path, std::map<std::string, std::string> members = {},
              unsigned expect_status = 200) {
        members.emplace("token", token);
        const Reply reply =
            api.handle("POST", "/api/" + path,
                       testing::signed_body(members, now, "nonce-" + std::to_string(++nonces)));
        EXPECT_EQ(reply.status, expect_status) << path;
        return json::parse(envelope_text(reply));
    }

    json login(const std::string& name, const std::string& password) {
        json reply =
            call("user/login", {{"username", name}, {"password", password}, {"type", "email"}});
        if (reply["code"] == 1) token = reply["data"]["token"];
        return reply;
    }

    std::int64_t now = k_start;
    int nonces = 0;
    std::string token;
    testing::MemoryStore memory;
    Config config;
    Api api;
};

TEST_F(ApiTest, SessionRoundTrip) {
    add_user("ann@example.com", "correct horse");
    json reply = login("ann@example.com", "correct horse");
    ASSERT_EQ(reply["code"], 1) << reply;
    EXPECT_EQ(reply["data"]["user"]["nickname"], "Nick");
    EXPECT_EQ(reply["data"]["user"]["avatars"][0], "a.png");
    EXPECT_EQ(call("user/check")["data"]["logout"], false);

    // A launch hands out a fresh token; the old one lasts a short grace, then is gone.
    const std::string first = token;
    reply = call("user/launch", {{"source", "startup"}});
    ASSERT_EQ(reply["code"], 1);
    const std::string second = reply["data"]["token"];
    EXPECT_NE(second, first);
    EXPECT_EQ(reply["data"]["user"]["username"], "ann@example.com");
    EXPECT_EQ(call("user/check")["data"]["logout"], false);
    now += k_rotated_token_grace + 1;
    reply = call("user/launch", {{"source", "startup"}});
    EXPECT_EQ(reply["code"], 3);
    EXPECT_EQ(reply["data"]["relaunch"], true);

    token = second;
    EXPECT_EQ(call("user/logout")["code"], 1);
    EXPECT_EQ(call("user/check")["data"]["logout"], true);
    EXPECT_EQ(call("user/launch", {{"source", "userinfo"}})["code"], 3);
    token.clear();
    EXPECT_EQ(call("user/launch", {{"source", "startup"}})["code"], 0);
}

TEST_F(ApiTest, SessionsExpire) {
    add_user("ann@example.com", "correct horse");
    ASSERT_EQ(login("ann@example.com", "correct horse")["code"], 1);
    now += config.session_seconds - 1;
    EXPECT_EQ(call("user/check")["data"]["logout"], false);
    now += 1;
    EXPECT_EQ(call("user/check")["data"]["logout"], true);
    EXPECT_EQ(call("user/launch", {{"source", "startup"}})["data"]["relaunch"], true);
}

TEST_F(ApiTest, LoginLimitAfterFiveFailures) {
    add_user("ann@example.com", "correct horse");
    EXPECT_EQ(login("bob@example.com", "whatever")["code"], 0);  // unknown user: same answer
    const auto fail = [&](int times) {
        for (int i = 0; i < times; ++i) {
            json reply = login("ann@example.com", "wrong");
            EXPECT_EQ(reply["code"], 0);
            EXPECT_FALSE(reply["data"].contains("respCode")) << i;
        }
    };
    // Five failures are not more than five: the right password still logs in, and clears them.
    fail(5);
    ASSERT_EQ(login("ann@example.com", "correct horse")["code"], 1);
    token.clear();
    // After a sixth failure even the right password is refused, with a message of its own:
    // respCode 400401 is the device limit's.
    fail(6);
    json reply = login("ann@example.com", "correct horse");
    EXPECT_EQ(reply["code"], 0);
    EXPECT_FALSE(reply["data"].contains("respCode"));
    EXPECT_NE(reply["msg"], "账号或密码错误");
    now += k_login_window + 1;
    EXPECT_EQ(login("ann@example.com", "correct horse")["code"], 1);
}

TEST_F(ApiTest, DeviceLimitRefusesOneDeviceMore) {
    config.max_devices = 1;
    add_user("ann@example.com", "correct horse");
    const auto login_from = [&](const std::string& device) {
        return call("user/login", {{"username", "ann@example.com"},
                                   {"password", "correct horse"},
                                   {"type", "email"},
                                   {"device_id", device}});
    };
    json first = login_from("laptop");
    ASSERT_EQ(first["code"], 1);
    json refused = login_from("phone");
    EXPECT_EQ(refused["code"], 0);
    EXPECT_EQ(refused["data"]["respCode"], 400401);
    // The device that holds the place logs in again; its old token is gone, and a launch keeps
    // the place with that device.
    json again = login_from("laptop");
    ASSERT_EQ(again["code"], 1);
    token = first["data"]["token"];
    EXPECT_EQ(call("user/check")["data"]["logout"], true);
    token = again["data"]["token"];
    ASSERT_EQ(call("user/launch", {{"source", "startup"}, {"device_id", "other"}})["code"], 1);
    EXPECT_EQ(login_from("phone")["data"]["respCode"], 400401);
    EXPECT_EQ(login_from("laptop")["code"], 1);
}

TEST_F(ApiTest, DisabledUsersLoseTheirSessions) {
    add_user("ann@example.com", "correct horse");
    ASSERT_EQ(login("ann@example.com", "correct horse")["code"], 1);
    ASSERT_TRUE(memory.store.disable_user("ann@example.com"));
    EXPECT_EQ(call("user/check")["data"]["logout"], true);
    // The answer is a wrong password's, whatever the password.
    const json right = login("ann@example.com", "correct horse");
    EXPECT_EQ(right["code"], 0);
    EXPECT_EQ(right, login("ann@example.com", "wrong"));
}

TEST_F(ApiTest, SignPathsNeedASession) {
    const std::string sts = "TC3-HMAC-SHA256\n" + std::to_string(now) + "\n" + utc_date(now) +
                            "/ocr/tc3_request\n" + std::string(64, '0');
    const std::pair<const char*, std::map<std::string, std::string>> cases[] = {
        {"sign/text", {{"base64", "abc"}}},
        {"sign/table", {{"ymd", utc_date(now)}, {"strToSign", sts}}},
        {"sign/latex", {{"digestBase64", "SHA-256=47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="}}},
        {"sign/batch/new", {{"batchId", "b1"}, {"batchCount", "1"}}},
    };
    for (const auto& [path, members] : cases) {
        for (const std::string& stale : {std::string(), std::string("no-such-token")}) {
            token = stale;
            json reply = call(path, members);
            EXPECT_EQ(reply["code"], 0) << path;
            EXPECT_EQ(reply["data"]["reason"], "login") << path;
        }
    }
}

// One request's bookkeeping either happens whole or not at all: a replay is refused before
// anything is counted, and a refusal for the batch or the quota counts nothing.
TEST_F(ApiTest, GrantBookkeepingCountsOnlyWhatItGrants) {
    add_user("ann@example.com", "correct horse");
    ASSERT_EQ(login("ann@example.com", "correct horse")["code"], 1);
    const std::string body =
        testing::signed_body({{"token", token}, {"base64", "abc"}}, now, "grant-once");
    EXPECT_EQ(api.handle("POST", "/api/sign/text", body).code, 1);
    EXPECT_EQ(api.handle("POST", "/api/sign/text", body).code, 2);
    EXPECT_EQ(call("sign/text", {{"base64", "abc"}, {"batchId", "none"}})["data"]["reason"],
              "batch");
    EXPECT_EQ(memory.store.used_on("ann@example.com", utc_date(now)), 1);
}

TEST_F(ApiTest, GrantsCountAgainstTheDailyQuota) {
    add_user("ann@example.com", "correct horse");
    ASSERT_EQ(login("ann@example.com", "correct horse")["code"], 1);
    const std::string digest = "SHA-256=47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";
    EXPECT_EQ(call("sign/text", {{"base64", "abc"}})["data"]["engine"], "youdao");
    EXPECT_EQ(call("sign/latex", {{"digestBase64", digest}})["data"]["engine"], "xunfei");
    const std::string sts = "TC3-HMAC-SHA256\n" + std::to_string(now) + "\n" + utc_date(now) +
                            "/ocr/tc3_request\n" + std::string(64, '0');
    json table = call("sign/table", {{"ymd", utc_date(now)}, {"strToSign", sts}});
    EXPECT_EQ(table["data"]["engine"], "tencent");
    EXPECT_EQ(table["data"]["params"]["signature"].get<std::string>().size(), 64u);
    json limited = call("sign/text", {{"base64", "abc"}});
    EXPECT_EQ(limited["code"], 0);
    EXPECT_EQ(limited["data"]["reason"], "limited");
    // Refused parameters cost nothing and are told apart from the limit.
    EXPECT_EQ(call("sign/latex", {{"digestBase64", "x"}})["data"]["reason"], "params");
    now += 24 * 3600;  // a new UTC day
    EXPECT_EQ(call("sign/text", {{"base64", "abc"}})["code"], 1);
}

TEST_F(ApiTest, BatchesMustFitTheRemainingQuota) {
    add_user("ann@example.com", "correct horse");
    add_user("bob@example.com", "correct horse");
    ASSERT_EQ(login("ann@example.com", "correct horse")["code"], 1);
    const std::string id = "6f9619ff-8b86-1011-b42d-00c04fc964ff";
    EXPECT_EQ(call("sign/batch/new", {{"batchId", id}, {"batchCount", "4"}})["data"]["reason"],
              "limited");
    json accepted =
        call("sign/batch/new", {{"batchId", id}, {"batchCount", "3"}, {"batchNonce", "oabcdefgh"}});
    ASSERT_EQ(accepted["code"], 1) << accepted;
    EXPECT_EQ(accepted["data"]["remaining"], 3);
    EXPECT_EQ(call("sign/text", {{"base64", "abc"}, {"batchId", id}})["code"], 1);
    EXPECT_EQ(call("sign/text", {{"base64", "abc"}, {"batchId", "nope"}})["data"]["reason"],
              "batch");
    EXPECT_EQ(call("sign/batch/new", {{"batchId", "b2"}, {"batchCount", "3"}})["data"]["reason"],
              "limited");
    EXPECT_EQ(call("sign/batch/new", {{"batchId", "b2"}, {"batchCount", "2"}})["code"], 1);
    for (const char* count : {"0", "-1", "abc", "02", ""}) {
        EXPECT_EQ(
            call("sign/batch/new", {{"batchId", "b3"}, {"batchCount", count}})["data"]["reason"],
            "params")
            << count;
    }
    // Another user cannot spend grants under this user's batch.
    ASSERT_EQ(login("bob@example.com", "correct horse")["code"], 1);
    EXPECT_EQ(call("sign/text", {{"base64", "abc"}, {"batchId", id}})["data"]["reason"], "batch");
    EXPECT_EQ(call("sign/batch/new", {{"batchId", id}, {"batchCount", "1"}})["data"]["reason"],
              "batch");
}

TEST_F(ApiTest, RequestChecks) {
    add_user("ann@example.com", "correct horse");
    const std::string body = testing::signed_body({{"token", ""}}, now, "same");
    EXPECT_EQ(api.handle("POST", "/api/user/check", body).code, 1);
    EXPECT_EQ(api.handle("POST", "/api/user/check", body).code, 2);  // replayed nonce
    // Time stamps: 300 s either way pass, 301 s do not.
    for (const auto& [offset, code] :
         std::vector<std::pair<int, int>>{{-300, 1}, {300, 1}, {-301, 2}, {301, 2}}) {
        const auto reply =
            api.handle("POST", "/api/user/check",
                       testing::signed_body({}, now + offset, "skew" + std::to_string(offset)));
        EXPECT_EQ(reply.code, code) << offset;
    }
    // A replay cannot pass as new by moving an entry boundary: the same signing text read with
    // the nonce swallowing the entry after it.
    json captured = json::parse(testing::signed_body({{"os_arch", "x86_64"}}, now, "n1"));
    EXPECT_EQ(api.handle("POST", "/api/user/check", captured.dump()).code, 1);
    captured["nonce"] = "n1&os_arch=x86_64";
    captured.erase("os_arch");
    EXPECT_EQ(api.handle("POST", "/api/user/check", captured.dump()).code, 2);
    // A changed member, and a body signed with another secret.
    json changed = json::parse(testing::signed_body({{"username", "ann"}}, now, "c1"));
    changed["username"] = "bob";
    EXPECT_EQ(api.handle("POST", "/api/user/login", changed.dump()).code, 2);
    EXPECT_EQ(api.handle("POST", "/api/user/check",
                         testing::signed_body({}, now, "c2", std::string(75, 'x')))
                  .code,
              2);
}

// Control characters never reach storage: PostgreSQL would cut the text at a NUL, SQLite not.
TEST_F(ApiTest, ControlCharactersAreRefusedAsParams) {
    const std::pair<const char*, std::string> cases[] = {
        {"NUL", std::string("a\0b", 3)}, {"tab", "a\tb"}, {"line feed", "a\nb"}, {"DEL", "a\x7f"},
        {"C1 control", "a\xc2\x85"},
    };
    for (const auto& [what, text] : cases) {
        for (const char* member : {"username", "nonce"}) {
            std::map<std::string, std::string> members{
                {"username", "ann@example.com"}, {"password", "x"}, {"type", "email"}};
            const bool in_nonce = std::string_view(member) == "nonce";
            if (!in_nonce) members[member] = text;
            const std::string nonce = in_nonce ? text : std::string("n-") + what;
            const Reply reply =
                api.handle("POST", "/api/user/login", testing::signed_body(members, now, nonce));
            EXPECT_EQ(reply.code, 2) << what << " in " << member;
            EXPECT_EQ(reply.data.value("reason", ""), "params") << what << " in " << member;
        }
    }
    // The string to sign is made of lines.
    const std::string sts = "TC3-HMAC-SHA256\n" + std::to_string(now) + "\n" + utc_date(now) +
                            "/ocr/tc3_request\n" + std::string(64, '0');
    EXPECT_EQ(call("sign/table", {{"ymd", utc_date(now)}, {"strToSign", sts}})["data"]["reason"],
              "login");
}

TEST_F(ApiTest, BadInputIsRefusedPlainly) {
    struct Case {
        const char* what;
        std::string method, target, body;
        unsigned status;
        int code;
    } cases[] = {
        {"not JSON", "POST", "/api/user/check", "{nope", 400, 0},
        {"not an object", "POST", "/api/user/check", "[1,2]", 400, 0},
        {"a string", "POST", "/api/user/check", "\"x\"", 400, 0},
        {"empty", "POST", "/api/user/check", "", 400, 0},
        {"number member", "POST", "/api/user/check", R"({"sign":"x","nonce":1})", 200, 2},
        {"unsigned object", "POST", "/api/user/check", "{}", 200, 2},
        {"unknown path", "POST", "/api/user/delete", "{}", 404, 0},
        {"outside the base", "POST", "/user/check", "{}", 404, 0},
        {"wrong method", "GET", "/api/user/check", "", 405, 0},
        {"deep nesting", "POST", "/api/user/check", std::string(100000, '['), 400, 0},
        {"deep but well formed", "POST", "/api/user/check",
         "{\"a\":" + std::string(400000, '[') + std::string(400000, ']') + "}", 200, 2},
        {"bad UTF-8", "POST", "/api/user/check", "{\"a\":\"\xff\"}", 400, 0},
        {"HEAD", "HEAD", "/api/user/check", "", 405, 0},
    };
    for (const auto& c : cases) {
        const Reply reply = api.handle(c.method, c.target, c.body);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.code, c.code) << c.what;
        EXPECT_TRUE(json::accept(envelope_text(reply))) << c.what;
    }
}

}  // namespace
}  // namespace service
