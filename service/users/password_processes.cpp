#include "users/password_processes.hpp"

#include <sodium.h>
#include <spdlog/spdlog.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "users/passwords.hpp"

namespace service {

namespace {

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool read_all(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool write_text(int fd, std::string_view text) {
    const auto size = static_cast<std::uint32_t>(text.size());
    return write_all(fd, &size, sizeof size) && write_all(fd, text.data(), text.size());
}

bool read_text(int fd, std::string& text) {
    std::uint32_t size = 0;
    if (!read_all(fd, &size, sizeof size) || size > 64 * 1024) return false;
    text.resize(size);
    return read_all(fd, text.data(), size);
}

// A helper's whole life: a request is a hash and a password, the answer one byte.
[[noreturn]] void serve_requests(int fd) {
    std::string hash;
    std::string password;
    while (read_text(fd, hash) && read_text(fd, password)) {
        char passed = 0;
        if (hash.empty()) {
            verify_nothing_here(password);
        } else {
            passed = verify_password_here(hash, password) ? 1 : 0;
        }
        sodium_memzero(password.data(), password.size());
        if (!write_all(fd, &passed, 1)) break;
    }
    ::_exit(0);
}

}  // namespace

PasswordProcesses::PasswordProcesses(int count) {
    for (int i = 0; i < count; ++i) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            throw std::runtime_error("cannot start the password helpers");
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(pair[0]);
            ::close(pair[1]);
            throw std::runtime_error("cannot start the password helpers");
        }
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the service
            ::signal(SIGINT, SIG_IGN);           // ends with the service, not with a Ctrl-C
            ::close(pair[0]);
            for (const Helper& other : m_all) ::close(other.fd);
            serve_requests(pair[1]);
        }
        ::close(pair[1]);
        m_all.push_back({pid, pair[0]});
    }
    m_free = m_all;
}

PasswordProcesses::~PasswordProcesses() {
    for (const Helper& helper : m_all) ::close(helper.fd);
    for (const Helper& helper : m_all) ::waitpid(helper.pid, nullptr, 0);
}

bool PasswordProcesses::verify(const std::string& hash, std::string_view password) {
    Helper helper;
    {
        std::unique_lock lock(m_mutex);
        m_free_changed.wait(lock, [&] { return !m_free.empty() || m_all.empty(); });
        if (m_free.empty()) {
            lock.unlock();
            if (hash.empty()) {
                verify_nothing_here(password);
                return false;
            }
            return verify_password_here(hash, password);
        }
        helper = m_free.back();
        m_free.pop_back();
    }
    char passed = 0;
    const bool answered = write_text(helper.fd, hash) && write_text(helper.fd, password) &&
                          read_all(helper.fd, &passed, 1);
    {
        std::lock_guard lock(m_mutex);
        if (answered) {
            m_free.push_back(helper);
        } else {
            spdlog::error("a password helper failed; checking in the service instead");
            std::erase_if(m_all, [&](const Helper& h) { return h.fd == helper.fd; });
            ::close(helper.fd);
            ::kill(helper.pid, SIGKILL);
            ::waitpid(helper.pid, nullptr, 0);
        }
    }
    m_free_changed.notify_one();
    if (answered) return passed == 1;
    if (hash.empty()) {
        verify_nothing_here(password);
        return false;
    }
    return verify_password_here(hash, password);
}

}  // namespace service
