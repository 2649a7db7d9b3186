#include "tests/cpp/http/loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace vostrel::testing {
namespace {

using namespace std::chrono_literals;

void send_all(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string reply(int status, const std::string& body,
                  const std::vector<std::string>& extra_headers = {}) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " Whatever\r\n";
    for (const auto& header : extra_headers) text += header + "\r\n";
    text += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return text + body;
}

// Reads one request: head up to the blank line, then Content-Length bytes of body.
bool read_request(int fd, RecordedRequest& request) {
    std::string data;
    char buffer[65536];
    std::size_t head_end = std::string::npos;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string head = data.substr(0, head_end);
    std::size_t line_end = head.find("\r\n");
    const std::string first = head.substr(0, line_end);
    const auto space1 = first.find(' ');
    const auto space2 = first.find(' ', space1 + 1);
    request.method = first.substr(0, space1);
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    std::size_t content_length = 0;
    while (line_end != std::string::npos && line_end < head.size()) {
        const std::size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        const std::string line = head.substr(start, line_end - start);
        const auto colon = line.find(':');
        std::string value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.erase(0, 1);
        const std::string name = line.substr(0, colon);
        request.headers.emplace_back(name, value);
        std::string lower = name;
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "content-length") content_length = std::stoul(value);
    }
    request.body = data.substr(head_end + 4);
    while (request.body.size() < content_length) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        request.body.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

LoopbackServer::LoopbackServer(int hold_target) : m_hold_target(hold_target) {
    m_listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen_fd, 256) != 0 ||
        ::getsockname(m_listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot start the loopback server");
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
    m_stopping = true;
    m_cv.notify_all();
    m_acceptor.join();
    for (auto& connection : m_connections) connection.join();
    ::close(m_listen_fd);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LoopbackServer::accept_loop() {
    while (!m_stopping) {
        pollfd waiting{m_listen_fd, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int fd = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackServer::serve(int fd) {
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    RecordedRequest request;
    if (read_request(fd, request)) {
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        answer(fd, request);
    }
    ::close(fd);
}

void LoopbackServer::serve(const std::string& path, std::string body) {
    std::lock_guard lock(m_mutex);
    m_served[path] = std::move(body);
}

void LoopbackServer::answer(int fd, const RecordedRequest& request) {
    const std::string& path = request.target;
    {
        std::unique_lock lock(m_mutex);
        if (auto it = m_served.find(path); it != m_served.end()) {
            const std::string body = it->second;
            lock.unlock();
            send_all(fd, reply(200, body));
            return;
        }
    }
    if (path.rfind("/status/", 0) == 0) {
        send_all(fd, reply(std::stoi(path.substr(8)), ""));
    } else if (path == "/echo") {
        send_all(fd, reply(200, request.body, {"X-Echo-Method: " + request.method}));
    } else if (path == "/text") {
        send_all(fd, reply(200, "plain text, not JSON",
                           {"Content-Type: text/plain", "Set-Cookie: a=1", "Set-Cookie: b=2",
                            "X-Latin: caf\xe9"}));
    } else if (path == "/empty") {
        send_all(fd, reply(200, ""));
    } else if (path == "/big") {
        std::string body(big_size, '\0');
        for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(pattern_byte(i));
        send_all(fd, reply(200, body, {"Content-Type: application/octet-stream"}));
    } else if (path == "/slow") {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, 5s, [this] { return m_stopping.load(); });
        lock.unlock();
        send_all(fd, reply(200, "late"));
    } else if (path == "/hold") {
        const int open = ++m_open;
        int peak = m_peak_open.load();
        while (open > peak && !m_peak_open.compare_exchange_weak(peak, open)) {
        }
        std::unique_lock lock(m_mutex);
        m_cv.notify_all();
        m_cv.wait_for(lock, 20s,
                      [this] { return m_stopping || m_peak_open.load() >= m_hold_target; });
        lock.unlock();
        send_all(fd, reply(200, "ok"));
        --m_open;
    } else if (path.rfind("/redirect?to=", 0) == 0) {
        send_all(fd, reply(302, "", {"Location: " + path.substr(13)}));
    } else {
        send_all(fd, reply(404, "no such path"));
    }
}

}  // namespace vostrel::testing
