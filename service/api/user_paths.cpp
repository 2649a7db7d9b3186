// user/login, user/logout, user/launch, user/check.
#include "api/api.hpp"
#include "core/crypto.hpp"
#include "users/passwords.hpp"

namespace service {

bool Api::begin_password_check(const std::string& username, std::int64_t now) {
    std::unique_lock lock(m_checks_mutex);
    for (;;) {
        // Read under the lock: a check ends by recording its failure before it leaves the
        // running count, so no failure is missed between the two.
        const std::int64_t failures = m_store.recent_failures(username, now - k_login_window);
        if (failures > k_login_failures_allowed) return false;
        int& running = m_checks_running[username];
        if (failures + running <= k_login_failures_allowed) {
            ++running;
            return true;
        }
        // As many checks run as may still fail: wait for one to end, then count again.
        m_checks_done.wait_for(lock, std::chrono::seconds(1));
    }
}

void Api::end_password_check(const std::string& username, CheckOutcome outcome, std::int64_t now) {
    // Leaves the running count also when recording throws.
    struct Leave {
        Api& api;
        const std::string& username;
        ~Leave() {
            std::lock_guard lock(api.m_checks_mutex);
            if (--api.m_checks_running[username] <= 0) api.m_checks_running.erase(username);
            api.m_checks_done.notify_all();
        }
    } leave{*this, username};
    std::lock_guard lock(m_checks_mutex);
    if (outcome == CheckOutcome::failed) {
        m_store.record_failure(to_hex(random_bytes(16)), username, now);
    } else if (outcome == CheckOutcome::passed) {
        m_store.clear_attempts(username);
    }
}

Reply Api::user_login(const Request& request) {
    const std::string username = request.text("username");
    const std::string password = request.text("password");
    if (username.empty() || password.empty() || username.size() > 254 || password.size() > 1024) {
        return refuse("请输入账号和密码");
    }
    if (request.text("device_id").size() > 128) return refuse("设备标识无效");
    if (!begin_password_check(username, request.now)) {
        return refuse("登录失败次数过多，请15分钟后再试");
    }
    // A disabled account answers as a wrong password does, whatever the password: the answer
    // must not confirm a guess.
    bool passed = false;
    try {
        const auto user = m_store.find_user(username);
        if (!user) {
            verify_nothing(password);
        } else {
            passed = verify_password(user->password_hash, password) && !user->disabled;
        }
    } catch (...) {
        end_password_check(username, CheckOutcome::unknown, request.now);
        throw;
    }
    end_password_check(username, passed ? CheckOutcome::passed : CheckOutcome::failed, request.now);
    if (!passed) return refuse("账号或密码错误");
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
