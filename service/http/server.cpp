#include "http/server.hpp"

#include <spdlog/spdlog.h>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "http/limits.hpp"

namespace service {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// What goes into a log line of a path: printable ASCII only, and never a query string.
std::string loggable_path(std::string_view target) {
    std::string out;
    for (char c : target.substr(0, target.find('?')).substr(0, 120)) {
        out += (c >= 0x21 && c <= 0x7e) ? c : '?';
    }
    return out;
}

http::response<http::string_body> make_response(const Reply& reply, unsigned version,
                                                bool keep_alive) {
    http::response<http::string_body> response{static_cast<http::status>(reply.status), version};
    response.set(http::field::server, "vostrel-service");
    response.set(http::field::content_type, "application/json; charset=utf-8");
    response.keep_alive(keep_alive);
    response.body() = envelope_text(reply);
    response.prepare_payload();
    return response;
}

template <typename Derived>
class Session {
  public:
    Session(Api& api, bool log_requests) : m_api(api), m_log(log_requests) {}

  protected:
    Derived& self() { return static_cast<Derived&>(*this); }

    void read_next() {
        m_parser.emplace();
        apply_limits(*m_parser);
        beast::get_lowest_layer(self().stream()).expires_after(k_read_timeout);
        http::async_read_header(
            self().stream(), m_buffer, *m_parser,
            [me = self().shared_from_this()](beast::error_code error, std::size_t) {
                me->on_header(error);
            });
    }

    // A client that asks before sending its body ("Expect: 100-continue") is told to go on;
    // one whose announced body is over the limit has already been refused by the parser.
    void on_header(beast::error_code error) {
        if (error) return on_read(error);
        if (!beast::iequals(m_parser->get()[http::field::expect], "100-continue")) {
            return read_body();
        }
        auto go_on = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                        m_parser->get().version());
        http::async_write(
            self().stream(), *go_on,
            [me = self().shared_from_this(), go_on](beast::error_code error, std::size_t) {
                if (error) return me->close();
                me->read_body();
            });
    }

    void read_body() {
        http::async_read(self().stream(), m_buffer, *m_parser,
                         [me = self().shared_from_this()](beast::error_code error, std::size_t) {
                             me->on_read(error);
                         });
    }

    void on_read(beast::error_code error) {
        if (error == http::error::end_of_stream) return self().close();
        if (error) {
            // A body over the limit or a malformed head still gets an answer, then the
            // connection ends: what follows on it cannot be trusted to be a request boundary.
            if (error == http::error::body_limit) {
                return answer(protocol_error(413, "请求过大"), 11, false, "-", "-");
            }
            if (error == beast::error::timeout || error == asio::error::eof ||
                error == asio::error::connection_reset || error == asio::error::operation_aborted ||
                error == asio::ssl::error::stream_truncated) {
                return self().close();
            }
            return answer(protocol_error(400, "请求格式错误"), 11, false, "-", "-");
        }
        const auto started = std::chrono::steady_clock::now();
        auto request = m_parser->release();
        const Reply reply = m_api.handle(std::string_view(request.method_string()),
                                         std::string_view(request.target()), request.body());
        if (m_log) {
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
            spdlog::info("{} {} {} code={} {:.2f}ms", std::string_view(request.method_string()),
                         loggable_path(std::string_view(request.target())), reply.status,
                         reply.code, ms);
        }
        answer(reply, request.version(), request.keep_alive(), "", "");
    }

    void answer(const Reply& reply, unsigned version, bool keep_alive, std::string_view method,
                std::string_view path) {
        if (m_log && !method.empty()) {
            spdlog::info("{} {} {} code={}", method, path, reply.status, reply.code);
        }
        auto response = std::make_shared<http::response<http::string_body>>(
            make_response(reply, version, keep_alive));
        http::async_write(self().stream(), *response,
                          [me = self().shared_from_this(), response, keep_alive](
                              beast::error_code error, std::size_t) {
                              if (error || !keep_alive) return me->close();
                              me->read_next();
                          });
    }

    Api& m_api;
    bool m_log;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
};

class PlainSession final : public Session<PlainSession>,
                           public std::enable_shared_from_this<PlainSession> {
  public:
    PlainSession(tcp::socket socket, Api& api, bool log)
        : Session(api, log), m_stream(std::move(socket)) {}
    void start() { read_next(); }
    beast::tcp_stream& stream() { return m_stream; }
    void close() {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Read what the peer still sends (the rest of a refused body) before the socket
        // closes: closing with unread data resets the connection and can destroy the answer.
        m_stream.expires_after(std::chrono::seconds(2));
        drain();
    }

  private:
    void drain() {
        m_stream.async_read_some(asio::buffer(m_discard),
                                 [me = shared_from_this()](beast::error_code error, std::size_t n) {
                                     me->m_drained += n;
                                     if (!error && me->m_drained < k_max_drain) me->drain();
                                 });
    }

    static constexpr std::size_t k_max_drain = 8 * 1024 * 1024;
    beast::tcp_stream m_stream;
    std::array<char, 16384> m_discard{};
    std::size_t m_drained = 0;
};

class TlsSession final : public Session<TlsSession>,
                         public std::enable_shared_from_this<TlsSession> {
  public:
    TlsSession(tcp::socket socket, asio::ssl::context& context, Api& api, bool log)
        : Session(api, log), m_stream(std::move(socket), context) {}
    void start() {
        beast::get_lowest_layer(m_stream).expires_after(k_read_timeout);
        m_stream.async_handshake(asio::ssl::stream_base::server,
                                 [me = shared_from_this()](beast::error_code error) {
                                     if (!error) me->read_next();
                                 });
    }
    beast::ssl_stream<beast::tcp_stream>& stream() { return m_stream; }
    void close() {
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(5));
        m_stream.async_shutdown([me = shared_from_this()](beast::error_code) {});
    }

  private:
    beast::ssl_stream<beast::tcp_stream> m_stream;
};

}  // namespace

// One I/O context per thread, each connection bound to one of them in turn: a connection's
// steps then run on one thread without waking others, which a single shared context does on
// every event. Requests block their thread while the database answers, so there are more
// threads than cores.
struct HttpServer::Impl {
    Impl(const Config& config, Api& api, int threads)
        : config(config), api(api), tls(asio::ssl::context::tls_server) {
        for (int i = 0; i < threads; ++i) contexts.push_back(std::make_unique<asio::io_context>(1));
        acceptor.emplace(*contexts.front());
        retry_timer.emplace(*contexts.front());
    }

    void accept() {
        asio::io_context& target = *contexts[next++ % contexts.size()];
        acceptor->async_accept(target, [this](beast::error_code error, tcp::socket socket) {
            if (!error) {
                socket.set_option(tcp::no_delay(true), error);
                if (config.tls) {
                    std::make_shared<TlsSession>(std::move(socket), tls, api, config.log_requests)
                        ->start();
                } else {
                    std::make_shared<PlainSession>(std::move(socket), api, config.log_requests)
                        ->start();
                }
            }
            if (!acceptor->is_open()) return;
            if (error && error != asio::error::operation_aborted) {
                // Out of descriptors and the like: let connections end before trying again,
                // rather than spinning on the same failure.
                retry_timer->expires_after(std::chrono::milliseconds(100));
                retry_timer->async_wait([this](beast::error_code) {
                    if (acceptor->is_open()) accept();
                });
                return;
            }
            accept();
        });
    }

    const Config& config;
    Api& api;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retry_timer;
    std::size_t next = 0;
    asio::ssl::context tls;
};

namespace {
int thread_count(const Config& config) {
    if (config.threads > 0) return config.threads;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
}  // namespace

HttpServer::HttpServer(const Config& config, Api& api)
    : m_impl(std::make_unique<Impl>(config, api, thread_count(config))) {}

HttpServer::~HttpServer() = default;

void HttpServer::run() {
    Impl& impl = *m_impl;
    if (impl.config.tls) {
        impl.tls.set_options(asio::ssl::context::default_workarounds |
                             asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                             asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
        impl.tls.use_certificate_chain_file(impl.config.tls->cert);
        impl.tls.use_private_key_file(impl.config.tls->key, asio::ssl::context::pem);
    }
    const tcp::endpoint endpoint{
        asio::ip::make_address(impl.config.listen_host == "localhost" ? "127.0.0.1"
                                                                      : impl.config.listen_host),
        impl.config.listen_port};
    impl.acceptor->open(endpoint.protocol());
    impl.acceptor->set_option(asio::socket_base::reuse_address(true));
    impl.acceptor->bind(endpoint);
    impl.acceptor->listen(asio::socket_base::max_listen_connections);
    impl.accept();

    asio::signal_set signals(*impl.contexts.front(), SIGINT, SIGTERM);
    signals.async_wait([&impl](beast::error_code, int) {
        spdlog::info("stopping");
        for (auto& context : impl.contexts) context->stop();
    });

    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep_running;
    for (auto& context : impl.contexts) keep_running.emplace_back(context->get_executor());
    spdlog::info("listening on {}:{} ({}, {} threads)", impl.config.listen_host,
                 impl.acceptor->local_endpoint().port(), impl.config.tls ? "https" : "http",
                 impl.contexts.size());
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < impl.contexts.size(); ++i) {
        pool.emplace_back([&impl, i] { impl.contexts[i]->run(); });
    }
    impl.contexts.front()->run();
    for (auto& thread : pool) thread.join();
}

}  // namespace service
