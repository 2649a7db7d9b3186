#include "users/passwords.hpp"

#include <sodium.h>

#include <atomic>
#include <mutex>

#include "core/crypto.hpp"
#include "users/password_processes.hpp"

namespace service {

shell::Result<std::string> hash_password(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return shell::make_error("out of memory while hashing the password");
    }
    return std::string(out);
}

namespace {
std::atomic<PasswordProcesses*> g_processes{nullptr};
}  // namespace

void check_passwords_in(PasswordProcesses* processes) {
    g_processes = processes;
}

bool verify_password_here(const std::string& hash, std::string_view password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verify_nothing_here(std::string_view password) {
    static std::once_flag once;
    static std::string decoy;
    std::call_once(once, [] { decoy = hash_password(to_hex(random_bytes(16))).value_or(""); });
    (void)verify_password_here(decoy, password);
}

bool verify_password(const std::string& hash, std::string_view password) {
    if (hash.empty()) return false;  // an empty hash asks the helpers for the decoy
    if (PasswordProcesses* processes = g_processes) return processes->verify(hash, password);
    return verify_password_here(hash, password);
}

void verify_nothing(std::string_view password) {
    if (PasswordProcesses* processes = g_processes) {
        (void)processes->verify("", password);
        return;
    }
    verify_nothing_here(password);
}

}  // namespace service
