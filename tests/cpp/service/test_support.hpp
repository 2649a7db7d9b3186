#pragma once
// Shared helpers of the service's unit tests: a configuration, an in-memory store, and bodies
// signed the way the client signs them.
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config.hpp"
#include "core/crypto.hpp"
#include "core/signing.hpp"
#include "store/database.hpp"
#include "store/migrations.hpp"
#include "store/store.hpp"

namespace service::testing {

inline std::string read_fixture(const std::string& relative) {
    std::ifstream in(std::string(VOSTREL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string test_secret() {
    std::string secret = read_fixture("tests/fixtures/sign-secret.txt");
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    return secret;
}

inline Config test_config() {
    Config config;
    config.database = "sqlite::memory:";
    config.sign_secret = test_secret();
    config.daily_quota = 3;
    config.youdao = {"https://openapi.youdao.com/ocrapi", "app-key", "app-secret"};
    config.xunfei = {"https://api.xf-yun.com/v1/private/hh_ocr_recognize_doc",
                     "https://rest-api.xfyun.cn/v2/itr", "5f3a9c21", "api-key", "api-secret"};
    config.tencent = {"https://ocr.tencentcloudapi.com/", "AKIDtestVostrel0123456789abcdefghijk",
                      "tencent-secret"};
    return config;
}

struct MemoryStore {
    MemoryStore() : db(open_sqlite(":memory:")), store(*db) {
        init_crypto();
        migrate(*db);
    }
    std::unique_ptr<Database> db;
    Store store;
};

// A body as make_signature answers it: every member text, plus timestamp, nonce and sign.
inline std::string signed_body(std::map<std::string, std::string> members, std::int64_t timestamp,
                               const std::string& nonce,
                               const std::string& secret = test_secret()) {
    members.emplace("timestamp", std::to_string(timestamp));
    members.emplace("nonce", nonce);
    members.emplace("device_id", "3f1c0a9e-27b4-4c55-9d0e-8a61f2b7c403");
    nlohmann::json body(members);
    body["sign"] = sha256_hex(signing_text(members, secret));
    return body.dump();
}

}  // namespace service::testing
