// user/login, user/logout, user/launch, user/check.
#include "api/api.hpp"
#include "core/crypto.hpp"
#include "users/passwords.hpp"

namespace service {

Reply Api::user_login(const Request& request) {
    const std::string username = request.text("username");
    const std::string password = request.text("password");
    if (username.empty() || password.empty() || username.size() > 254 || password.size() > 1024) {
        return refuse("请输入账号和密码");
    }
    if (request.text("device_id").size() > 128) return refuse("设备标识无效");
    // Count this attempt first: attempts running at the same time then see each other, so a
    // burst cannot slip more guesses past the limit.
    const std::string attempt = to_hex(random_bytes(16));
    const std::int64_t attempts =
        m_store.record_attempt(attempt, username, request.now, k_login_window);
    // The count includes this attempt; what must not pass the limit is the failures before it.
    if (attempts - 1 > k_login_failures_allowed) {
        m_store.forget_attempt(attempt);  // a refused attempt is not a failure of its own
        return refuse("登录失败次数过多，请15分钟后再试");
    }
    const auto user = m_store.find_user(username);
    if (!user) {
        verify_nothing(password);
        return refuse("账号或密码错误");
    }
    if (!verify_password(user->password_hash, password)) return refuse("账号或密码错误");
    m_store.clear_attempts(username);
    if (user->disabled) return refuse("账号已停用");
    // A device is told apart by its id; logging in again from one replaces its session.
    const SessionRecord session{username, request.now + m_config.session_seconds,
                                request.text("device_id")};
    const std::string token = new_token();
    if (!m_store.open_device_session(sha256_hex(token), session, request.now,
                                     m_config.max_devices)) {
        return refuse("登录设备数已达上限，请先在其他设备上退出登录", Json{{"respCode", 400401}});
    }
    Json data;
    data["token"] = token;
    data["user"] = user_json(username);
    return ok(std::move(data), "登录成功");
}

Reply Api::user_logout(const Request& request) {
    const std::string token = request.text("token");
    if (!token.empty()) m_store.end_session(sha256_hex(token));
    return ok(Json::object(), "已退出登录");
}

Reply Api::user_launch(const Request& request) {
    const std::string token = request.text("token");
    if (token.empty()) return refuse("未登录");
    const auto& session = request.session;
    if (!session) {
        return Reply{200, launch_refused, "登录已失效，请重新登录", Json{{"relaunch", true}}};
    }
    // The fresh token stays with the device that holds the session.
    const std::string fresh = new_token();
    m_store.create_session(sha256_hex(fresh),
                           SessionRecord{session->username, request.now + m_config.session_seconds,
                                         session->device_id},
                           request.now);
    Json data;
    data["token"] = fresh;
    data["user"] = user_json(session->username);
    m_store.expire_session_by(sha256_hex(token), request.now + k_rotated_token_grace);
    return ok(std::move(data));
}

Reply Api::user_check(const Request& request) {
    return ok(Json{{"logout", !request.session.has_value()}});
}

}  // namespace service
