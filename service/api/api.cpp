#include "api/api.hpp"

#include <spdlog/spdlog.h>

#include "core/crypto.hpp"

namespace service {

Api::Api(const Config& config, Store& store, Clock clock)
    : m_config(config), m_store(store), m_clock(std::move(clock)) {
    m_paths = {
        {"/api/user/login", {&Api::user_login, Access::open}},
        {"/api/user/logout", {&Api::user_logout, Access::open}},
        {"/api/user/launch", {&Api::user_launch, Access::open}},
        {"/api/user/check", {&Api::user_check, Access::open}},
        {"/api/sign/text", {&Api::sign_text, Access::granting}},
        {"/api/sign/table", {&Api::sign_table, Access::granting}},
        {"/api/sign/latex", {&Api::sign_latex, Access::granting}},
        {"/api/sign/batch/new", {&Api::sign_batch_new, Access::signed_in}},
    };
}

std::string Api::Request::text(const std::string& key) const {
    const auto found = members.find(key);
    return found == members.end() ? std::string() : found->second;
}

bool Api::is_costly(std::string_view target) {
    return target.substr(0, target.find('?')) == "/api/user/login";
}

Reply Api::handle(std::string_view method, std::string_view target, std::string_view body) {
    try {
        const std::string_view path = target.substr(0, target.find('?'));
        const auto found = m_paths.find(path);
        if (found == m_paths.end()) return protocol_error(404, "接口不存在");
        if (method != "POST") return protocol_error(405, "请求方法错误");
        return dispatch(found->second, body);
    } catch (const std::exception& error) {
        // The message names the failing step, never the request's contents.
        spdlog::error("request failed: {}", error.what());
        return protocol_error(500, "服务暂时不可用，请稍后再试");
    }
}

Reply Api::dispatch(const Path& path, std::string_view body) {
    const std::int64_t now = m_clock();
    auto checked = path.access == Access::granting
                       ? check_fresh_body(body, m_config.sign_secret, now)
                       : check_request(body, m_config.sign_secret, m_store, now);
    if (auto* reply = std::get_if<Reply>(&checked)) return std::move(*reply);
    const auto& admitted = std::get<CheckedRequest>(checked);
    const Request request{admitted, admitted.members, admitted.session, now};
    if (path.access == Access::signed_in && !request.session) {
        return refuse("请先登录", Json{{"reason", "login"}});
    }
    return (this->*path.handler)(request);
}

Json Api::user_json(const std::string& username) {
    const auto user = m_store.find_user(username);
    Json record;
    record["username"] = username;
    record["nickname"] = user ? user->nickname : username;
    Json avatars = Json::parse(user ? user->avatars : "[]", nullptr, false);
    record["avatars"] = avatars.is_array() ? avatars : Json::array();
    return record;
}

std::string Api::new_token() {
    return to_hex(random_bytes(32));
}

}  // namespace service
