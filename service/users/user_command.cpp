#include "users/user_command.hpp"

#include <ctime>
#include <istream>
#include <ostream>

#include "store/migrations.hpp"
#include "store/store.hpp"
#include "users/passwords.hpp"

namespace service {

namespace {
std::optional<std::string> read_password(std::istream& in, std::ostream& err) {
    std::string password;
    if (!std::getline(in, password)) password.clear();
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.size() < 8 || password.size() > 1024) {
        err << "the password must be 8 to 1024 characters, on the first line of standard input\n";
        return std::nullopt;
    }
    return password;
}
}  // namespace

bool is_valid_username(const std::string& username) {
    if (username.empty() || username.size() > 254) return false;
    const auto at = username.find('@');
    if (at != std::string::npos) {
        const auto dot = username.find('.', at);
        return at > 0 && username.find('@', at + 1) == std::string::npos &&
               dot != std::string::npos && dot > at + 1 && dot + 1 < username.size() &&
               username.find_first_of(" \t\r\n") == std::string::npos;
    }
    std::size_t start = username[0] == '+' ? 1 : 0;
    if (username.size() - start < 5 || username.size() - start > 15) return false;
    for (std::size_t i = start; i < username.size(); ++i) {
        if (username[i] < '0' || username[i] > '9') return false;
    }
    return true;
}

int run_user_command(const Config& config, const std::string& action, const std::string& username,
                     const std::optional<std::string>& nickname, std::istream& in,
                     std::ostream& err) {
    if (action != "add" && action != "passwd" && action != "disable") {
        err << "unknown user action: " << action << "\n";
        return 2;
    }
    auto db = open_database(config.database, 1);
    migrate(*db);
    Store store(*db);
    if (action == "disable") {
        if (!store.disable_user(username)) {
            err << "no such user: " << username << "\n";
            return 1;
        }
        err << "disabled " << username << "\n";
        return 0;
    }
    if (action == "add" && !is_valid_username(username)) {
        err << "a user name is an e-mail address or a mobile number: " << username << "\n";
        return 1;
    }
    const auto password = read_password(in, err);
    if (!password) return 1;
    auto hash = hash_password(*password);
    if (!hash) {
        err << hash.error() << "\n";
        return 1;
    }
    if (action == "add") {
        UserRecord user{username, hash.value(), nickname.value_or(username), "[]", false};
        if (!store.add_user(user, static_cast<std::int64_t>(std::time(nullptr)))) {
            err << "user exists already: " << username << "\n";
            return 1;
        }
        err << "added " << username << "\n";
        return 0;
    }
    if (!store.set_password(username, hash.value())) {
        err << "no such user: " << username << "\n";
        return 1;
    }
    err << "password changed for " << username << "\n";
    return 0;
}

}  // namespace service
