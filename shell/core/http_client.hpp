#pragma once
// The shell's HTTP engine: one thread drives every transfer through libcurl's multi interface,
// so many requests run at once and no caller's thread waits on the network.
// http and https only, TLS verified, redirects followed only within the request's own scheme.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/result.hpp"
#include "shell/core/http_request.hpp"

namespace shell {

class HttpClient {
  public:
    // Open connections to one host at a time; further transfers wait their turn. Without a
    // cap, a burst of requests overruns small servers' accept queues and stalls on SYN retries.
    static constexpr int per_host_connections = 16;
    using Done = std::function<void(Result<HttpResponse>)>;

    // A reply body beyond `max_body` bytes fails the transfer rather than exhaust memory.
    explicit HttpClient(std::size_t max_body = std::size_t{512} << 20);
    // Transfers still running are ended; each reports a failure.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the transfer and returns at once. `done` runs exactly once, on the client's
    // thread, so it should hand heavy work elsewhere.
    void start(HttpRequest request, Done done);

  private:
    struct Transfer;
    void run();
    void begin(std::unique_ptr<Transfer> transfer);
    void finish(void* easy, int code);

    std::size_t m_max_body;
    void* m_multi = nullptr;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Transfer>> m_incoming;
    std::vector<std::unique_ptr<Transfer>> m_running;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace shell
