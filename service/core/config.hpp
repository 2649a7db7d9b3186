#pragma once
// The service's configuration: one JSON file, with the secrets in files it names or in the
// environment, never in the file itself.
#include <cstdint>
#include <optional>
#include <string>

#include "common/result.hpp"

namespace service {

struct YoudaoKeys {
    std::string url;
    std::string app_key;
    std::string app_secret;
};

struct XunfeiKeys {
    std::string text_url;
    std::string latex_url;
    std::string app_id;
    std::string api_key;
    std::string api_secret;
};

struct TencentKeys {
    std::string url;
    std::string secret_id;
    std::string secret_key;
};

struct TlsFiles {
    std::string cert;
    std::string key;
};

struct Config {
    std::string listen_host = "127.0.0.1";
    std::uint16_t listen_port = 18080;
    std::string database;  // "sqlite:PATH" or a postgresql:// URI
    std::string sign_secret;
    std::int64_t daily_quota = 0;  // grants per user and UTC day; 0 means no limit
    std::string text_engine = "youdao";
    std::int64_t session_seconds = 30 * 24 * 3600;
    std::int64_t max_devices = 5;  // devices with a live session per user; 0 means no limit
    int threads = 0;  // 0: one per hardware thread (four per hardware thread on PostgreSQL)
    // Open connections at once; 0: derived from the open-file limit (raised to its maximum).
    int connection_cap = 0;
    // Requests one client address may have begun and not finished sending at once.
    int unfinished_per_client = 128;
    // PostgreSQL connections of this instance; the server's max_connections bounds the sum
    // over every instance and tool that shares it.
    int database_pool = 20;
    // Threads that hash and verify passwords (0: half the hardware threads, at most 4), and how
    // many logins may wait for them before a login is answered "busy".
    int hash_threads = 0;
    int hash_queue = 64;
    bool log_requests = true;
    YoudaoKeys youdao;
    XunfeiKeys xunfei;
    TencentKeys tencent;
    std::optional<TlsFiles> tls;
};

// Reads FILE. Secrets: "sign_secret_file", "app_secret_file", "api_secret_file" and
// "secret_key_file" name files (relative to FILE's folder); the variables VOSTREL_SIGN_SECRET,
// VOSTREL_YOUDAO_APP_SECRET, VOSTREL_XUNFEI_API_SECRET, VOSTREL_TENCENT_SECRET_KEY and
// VOSTREL_DATABASE take precedence when set, and so does VOSTREL_MAX_DEVICES over "max_devices".
shell::Result<Config> load_config(const std::string& path);
shell::Result<Config> parse_config(const std::string& text, const std::string& base_dir);

bool is_loopback_host(const std::string& host);

}  // namespace service
