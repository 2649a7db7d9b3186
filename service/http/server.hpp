#pragma once
// HTTP/1.1 with keep-alive on Boost.Beast: one acceptor, a pool of threads running the I/O
// context, optional TLS. Each request is answered by Api::handle and logged in one line.
#include <memory>

#include "api/api.hpp"
#include "core/config.hpp"

namespace service {

// Threads (and helper processes) that check passwords: the setting, else half the hardware
// threads, at most 4 (each Argon2id run holds 64 MiB).
int hash_thread_count(const Config& config);

class HttpServer {
  public:
    HttpServer(const Config& config, Api& api);
    ~HttpServer();
    // Binds the address; throws when it cannot be bound.
    void listen();
    // Serves until SIGINT or SIGTERM (binding first if listen has not run).
    void run();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace service
