#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the HTTP client's tests. It records every request
// exactly as it arrived and answers by path:
//   /status/N       status N, empty body
//   /echo           the request body back, with X-Echo-Method
//   /text           a text that is not JSON, repeated and Latin-1 headers
//   /empty          200 with an empty body
//   /big            16 MiB of pattern_byte(i)
//   /slow           answers after 5 s (sooner when the server stops)
//   /hold           waits until `hold_target` requests have been open at once (or 20 s), then
//                   "ok"
//   /redirect?to=U  302 to U
//   any path given to serve()  200 with its body
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vostrel::testing {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order
    std::string body;
};

inline std::uint8_t pattern_byte(std::size_t i) {
    return static_cast<std::uint8_t>((i * 31 + (i >> 8) * 7 + (i >> 16)) & 0xFF);
}
inline constexpr std::size_t big_size = std::size_t{16} << 20;

class LoopbackServer {
  public:
    explicit LoopbackServer(int hold_target = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const;
    // Answers `path` with `body` from now on.
    void serve(const std::string& path, std::string body);
    std::vector<RecordedRequest> requests() const;
    int peak_open() const { return m_peak_open.load(); }

  private:
    void accept_loop();
    void serve(int fd);
    void answer(int fd, const RecordedRequest& request);

    int m_listen_fd = -1;
    int m_port = 0;
    int m_hold_target;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_open{0};
    std::atomic<int> m_peak_open{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<RecordedRequest> m_requests;
    std::map<std::string, std::string> m_served;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

}  // namespace vostrel::testing
