#include "core/config.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/url.hpp"

namespace service {

namespace {
using nlohmann::json;
namespace fs = std::filesystem;

shell::Result<std::string> read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return shell::make_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string resolve(const std::string& base_dir, const std::string& path) {
    if (path.empty() || fs::path(path).is_absolute()) return path;
    return (fs::path(base_dir) / path).lexically_normal().string();
}

std::string env_or_empty(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A secret from the environment, else from the file the configuration names. The error never
// quotes the secret itself.
shell::Result<std::string> read_secret(const json& section, const char* file_key,
                                       const char* env_name, const std::string& base_dir,
                                       bool required) {
    if (std::string from_env = env_or_empty(env_name); !from_env.empty()) return from_env;
    if (!section.contains(file_key)) {
        if (required) return shell::make_error(std::string("missing ") + file_key);
        return std::string();
    }
    const std::string path = resolve(base_dir, section.at(file_key).get<std::string>());
    auto text = read_whole(path);
    if (!text) return shell::make_error(std::string(file_key) + ": " + text.error());
    std::string secret = std::move(text.value());
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r' ||
                               secret.back() == ' ' || secret.back() == '\t')) {
        secret.pop_back();
    }
    return secret;
}

std::string text_or(const json& section, const char* key, const std::string& fallback) {
    if (!section.is_object() || !section.contains(key)) return fallback;
    return section.at(key).get<std::string>();
}

shell::Result<void> split_listen(const std::string& listen, Config& config) {
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos) return shell::make_error("listen must be host:port");
    std::string host = listen.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string port = listen.substr(colon + 1);
    char* end = nullptr;
    const long value = std::strtol(port.c_str(), &end, 10);
    if (port.empty() || *end != '\0' || value < 0 || value > 65535) {
        return shell::make_error("listen has a bad port: " + listen);
    }
    config.listen_host = host;
    config.listen_port = static_cast<std::uint16_t>(value);
    return {};
}

shell::Result<Config> parse_checked(const json& root, const std::string& base_dir) {
    if (!root.is_object()) return shell::make_error("configuration is not a JSON object");
    Config config;
    if (auto listen = split_listen(text_or(root, "listen", "127.0.0.1:18080"), config); !listen) {
        return shell::make_error(listen.error());
    }
    config.database = env_or_empty("VOSTREL_DATABASE");
    if (config.database.empty()) config.database = text_or(root, "database", "");
    if (config.database.rfind("sqlite:", 0) == 0) {
        config.database = "sqlite:" + resolve(base_dir, config.database.substr(7));
    } else if (config.database.rfind("postgresql://", 0) != 0 &&
               config.database.rfind("postgres://", 0) != 0) {
        return shell::make_error("database must be sqlite:PATH or a postgresql:// URI");
    }
    auto secret = read_secret(root, "sign_secret_file", "VOSTREL_SIGN_SECRET", base_dir, true);
    if (!secret) return shell::make_error(secret.error());
    config.sign_secret = std::move(secret.value());
    if (config.sign_secret.size() != 75) {
        return shell::make_error("the signing secret must be 75 characters");
    }
    config.daily_quota = root.value("daily_quota", std::int64_t{0});
    if (config.daily_quota < 0) return shell::make_error("daily_quota must not be negative");
    config.text_engine = text_or(root, "text_engine", "youdao");
    if (config.text_engine != "youdao" && config.text_engine != "xunfei") {
        return shell::make_error("text_engine must be youdao or xunfei");
    }
    config.session_seconds = root.value("session_days", std::int64_t{30}) * 24 * 3600;
    config.max_devices = root.value("max_devices", std::int64_t{5});
    if (const std::string from_env = env_or_empty("VOSTREL_MAX_DEVICES"); !from_env.empty()) {
        char* end = nullptr;
        config.max_devices = std::strtoll(from_env.c_str(), &end, 10);
        if (*end != '\0') return shell::make_error("VOSTREL_MAX_DEVICES must be a number");
    }
    if (config.max_devices < 0) return shell::make_error("max_devices must not be negative");
    config.threads = root.value("threads", 0);
    config.connection_cap = root.value("connection_cap", 0);
    config.unfinished_per_client = root.value("unfinished_per_client", 128);
    config.database_pool = root.value("database_pool", 20);
    config.hash_threads = root.value("hash_threads", 0);
    config.hash_queue = root.value("hash_queue", 64);
    if (config.threads < 0 || config.connection_cap < 0 || config.hash_threads < 0) {
        return shell::make_error("threads, connection_cap and hash_threads must not be negative");
    }
    if (config.unfinished_per_client < 1 || config.database_pool < 1 || config.hash_queue < 1) {
        return shell::make_error(
            "unfinished_per_client, database_pool and hash_queue must be at least 1");
    }
    config.log_requests = root.value("log_requests", true);

    const json vendors = root.value("vendors", json::object());
    const json youdao = vendors.value("youdao", json::object());
    config.youdao.url = text_or(youdao, "url", "https://openapi.youdao.com/ocrapi");
    config.youdao.app_key = text_or(youdao, "app_key", "");
    const json xunfei = vendors.value("xunfei", json::object());
    config.xunfei.text_url =
        text_or(xunfei, "text_url", "https://api.xf-yun.com/v1/private/hh_ocr_recognize_doc");
    config.xunfei.latex_url = text_or(xunfei, "latex_url", "https://rest-api.xfyun.cn/v2/itr");
    config.xunfei.app_id = text_or(xunfei, "app_id", "");
    config.xunfei.api_key = text_or(xunfei, "api_key", "");
    const json tencent = vendors.value("tencent", json::object());
    config.tencent.url = text_or(tencent, "url", "https://ocr.tencentcloudapi.com/");
    config.tencent.secret_id = text_or(tencent, "secret_id", "");
    struct VendorSecret {
        const json& section;
        const char* name;
        const char* file_key;
        const char* env_name;
        std::string& target;
    };
    for (const VendorSecret& secret : {
             VendorSecret{youdao, "youdao", "app_secret_file", "VOSTREL_YOUDAO_APP_SECRET",
                          config.youdao.app_secret},
             VendorSecret{xunfei, "xunfei", "api_secret_file", "VOSTREL_XUNFEI_API_SECRET",
                          config.xunfei.api_secret},
             VendorSecret{tencent, "tencent", "secret_key_file", "VOSTREL_TENCENT_SECRET_KEY",
                          config.tencent.secret_key},
         }) {
        auto value = read_secret(secret.section, secret.file_key, secret.env_name, base_dir, false);
        if (!value) return shell::make_error(std::string(secret.name) + " " + value.error());
        secret.target = std::move(value.value());
    }

    // A vendor address that cannot be used would only show as refused grants later.
    for (const std::string* url : {&config.youdao.url, &config.xunfei.text_url,
                                   &config.xunfei.latex_url, &config.tencent.url}) {
        const auto parts = split_url(*url);
        if (!parts || (parts.value().scheme != "https" && parts.value().scheme != "http")) {
            return shell::make_error("vendor URL is not an http(s) address: " + *url);
        }
    }
    if (root.contains("tls")) {
        const json& tls = root.at("tls");
        config.tls = TlsFiles{resolve(base_dir, text_or(tls, "cert", "")),
                              resolve(base_dir, text_or(tls, "key", ""))};
        if (config.tls->cert.empty() || config.tls->key.empty()) {
            return shell::make_error("tls needs cert and key");
        }
    }
    if (!config.tls && !is_loopback_host(config.listen_host)) {
        return shell::make_error("plain HTTP is only served on a loopback address; configure tls");
    }
    return config;
}
}  // namespace

bool is_loopback_host(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

shell::Result<Config> parse_config(const std::string& text, const std::string& base_dir) {
    try {
        return parse_checked(json::parse(text), base_dir);
    } catch (const json::exception& error) {
        return shell::make_error(std::string("configuration: ") + error.what());
    }
}

shell::Result<Config> load_config(const std::string& path) {
    auto text = read_whole(path);
    if (!text) return shell::make_error(text.error());
    return parse_config(text.value(), fs::absolute(path).parent_path().string());
}

}  // namespace service
