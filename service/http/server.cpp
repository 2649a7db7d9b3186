#include "http/server.hpp"

#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/work_pool.hpp"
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

Reply busy_reply() {
    return protocol_error(503, "服务繁忙，请稍后再试");
}

// The shared counts the admission rules read: open connections, unfinished requests per client
// address, and the bytes of large bodies being read.
class Limits {
  public:
    Limits(std::size_t connection_cap, int per_client)
        : m_connection_cap(connection_cap), m_per_client(per_client) {}

    bool open_connection() {
        if (m_connections.fetch_add(1) < m_connection_cap) return true;
        m_connections.fetch_sub(1);
        return false;
    }
    void close_connection() { m_connections.fetch_sub(1); }

    bool begin_request(const std::string& client) {
        std::lock_guard lock(m_mutex);
        int& count = m_unfinished[client];
        if (count >= m_per_client) return false;
        ++count;
        return true;
    }
    void end_request(const std::string& client) {
        std::lock_guard lock(m_mutex);
        const auto found = m_unfinished.find(client);
        if (found != m_unfinished.end() && --found->second <= 0) m_unfinished.erase(found);
    }

    bool take_body(std::size_t bytes) {
        if (m_body_bytes.fetch_add(bytes) + bytes <= k_body_budget_bytes) return true;
        m_body_bytes.fetch_sub(bytes);
        return false;
    }
    void give_body(std::size_t bytes) { m_body_bytes.fetch_sub(bytes); }

    // Refusals being written at once; beyond a few the connection is just closed.
    bool begin_refusal() {
        if (m_refusals.fetch_add(1) < 64) return true;
        m_refusals.fetch_sub(1);
        return false;
    }
    void end_refusal() { m_refusals.fetch_sub(1); }

    std::size_t connection_cap() const { return m_connection_cap; }

  private:
    const std::size_t m_connection_cap;
    const int m_per_client;
    std::atomic<std::size_t> m_connections{0};
    std::atomic<std::size_t> m_body_bytes{0};
    std::atomic<int> m_refusals{0};
    std::mutex m_mutex;
    std::unordered_map<std::string, int> m_unfinished;
};

struct Shared {
    Api& api;
    Limits& limits;
    WorkPool& hashing;
    bool log_requests;
};

template <typename Response>
void set_common(Response& response, unsigned status) {
    response.set(http::field::server, "vostrel-service");
    if (status == 405) response.set(http::field::allow, "POST");
    if (status == 503) response.set(http::field::retry_after, "1");
}

template <typename Derived>
class Session {
  public:
    Session(const Shared& shared, std::string client) : m_shared(shared), m_client(client) {}
    ~Session() {
        end_request();
        m_shared.limits.close_connection();
    }

  protected:
    Derived& self() { return static_cast<Derived&>(*this); }
    auto& lowest() { return beast::get_lowest_layer(self().stream()); }

    // Waits for the first byte of the next request. The wait is not a request yet: an idle
    // kept-alive connection holds no place among its client's unfinished requests.
    void wait_request(bool fresh) {
        if (m_buffer.size() > 0) return begin_request();
        lowest().expires_after(fresh ? k_head_timeout : k_idle_timeout);
        self().stream().async_read_some(
            m_buffer.prepare(4096),
            [me = self().shared_from_this()](beast::error_code error, std::size_t n) {
                if (error) return me->close();
                me->m_buffer.commit(n);
                me->begin_request();
            });
    }

    void begin_request() {
        if (!m_shared.limits.begin_request(m_client)) {
            return answer(busy_reply(), 11, false, false);
        }
        m_unfinished = true;
        m_parser.emplace();
        apply_limits(*m_parser);
        lowest().expires_after(k_head_timeout);
        http::async_read_header(
            self().stream(), m_buffer, *m_parser,
            [me = self().shared_from_this()](beast::error_code error, std::size_t) {
                me->on_header(error);
            });
    }

    void end_request() {
        if (m_unfinished) m_shared.limits.end_request(m_client);
        m_unfinished = false;
        if (m_body_reserved) m_shared.limits.give_body(m_body_reserved);
        m_body_reserved = 0;
    }

    // A client that asks before sending its body ("Expect: 100-continue") is told to go on;
    // one whose announced body is over the limit has already been refused by the parser.
    void on_header(beast::error_code error) {
        if (error) return on_read(error);
        const auto& head = m_parser->get();
        if (!framing_is_sound(head)) {
            return answer(protocol_error(400, "请求格式错误"), 11, false, false);
        }
        if (!m_parser->is_done()) {
            const std::size_t announced =
                m_parser->chunked() ? k_max_body_bytes : m_parser->content_length().value_or(0);
            if (announced > k_small_body) {
                if (!m_shared.limits.take_body(announced)) {
                    return answer(busy_reply(), head.version(), false, false);
                }
                m_body_reserved = announced;
            }
        }
        lowest().expires_after(k_body_timeout);
        if (!beast::iequals(head[http::field::expect], "100-continue")) return read_body();
        auto go_on = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                        head.version());
        http::async_write(
            self().stream(), *go_on,
            [me = self().shared_from_this(), go_on](beast::error_code error, std::size_t) {
                if (error) return me->close();
                me->lowest().expires_after(k_body_timeout);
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
        end_request();
        if (error == http::error::end_of_stream) return self().close();
        if (error) {
            // A body over the limit or a malformed head still gets an answer, then the
            // connection ends: what follows on it cannot be trusted to be a request boundary.
            if (error == http::error::body_limit) {
                return answer(protocol_error(413, "请求过大"), 11, false, false);
            }
            if (error == beast::error::timeout || error == asio::error::eof ||
                error == asio::error::connection_reset || error == asio::error::operation_aborted ||
                error == asio::ssl::error::stream_truncated) {
                return self().close();
            }
            return answer(protocol_error(400, "请求格式错误"), 11, false, false);
        }
        auto request = std::make_shared<http::request<http::string_body>>(m_parser->release());
        const bool head_only = request->method() == http::verb::head;
        if (request->method() == http::verb::unknown) {
            return answer(protocol_error(501, ""), request->version(), request->keep_alive(), true);
        }
        const auto started = std::chrono::steady_clock::now();
        auto respond = [me = self().shared_from_this(), request, started, head_only](Reply reply) {
            if (me->m_shared.log_requests) {
                const double ms = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - started)
                                      .count();
                spdlog::info("{} {} {} code={} {:.2f}ms",
                             std::string_view(request->method_string()),
                             loggable_path(std::string_view(request->target())), reply.status,
                             reply.code, ms);
            }
            me->answer(reply, request->version(), request->keep_alive(), head_only);
        };
        if (!Api::is_costly(std::string_view(request->target())) ||
            request->method() != http::verb::post) {
            return respond(m_shared.api.handle(std::string_view(request->method_string()),
                                               std::string_view(request->target()),
                                               request->body()));
        }
        // Password work runs on its own threads, so logins never hold up the other paths; when
        // too many wait for them, the login is told the service is busy.
        auto executor = self().stream().get_executor();
        Api& api = m_shared.api;
        const bool queued = m_shared.hashing.try_post([&api, request, respond, executor] {
            Reply reply = api.handle("POST", std::string_view(request->target()), request->body());
            asio::post(executor, [respond, reply = std::move(reply)] { respond(reply); });
        });
        if (!queued) respond(busy_reply());
    }

    void answer(const Reply& reply, unsigned version, bool keep_alive, bool head_only) {
        lowest().expires_after(k_write_timeout);
        auto done = [me = self().shared_from_this(), keep_alive](beast::error_code error,
                                                                 std::size_t) {
            if (error || !keep_alive) return me->close();
            me->wait_request(false);
        };
        // An answer to HEAD, and to a method this server does not know, has no body.
        if (head_only || reply.status == 501) {
            auto response = std::make_shared<http::response<http::empty_body>>(
                static_cast<http::status>(reply.status), version);
            set_common(*response, reply.status);
            response->keep_alive(keep_alive);
            response->content_length(head_only ? envelope_text(reply).size() : 0);
            http::async_write(
                self().stream(), *response,
                [response, done](beast::error_code error, std::size_t n) { done(error, n); });
            return;
        }
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(reply.status), version);
        set_common(*response, reply.status);
        response->set(http::field::content_type, "application/json; charset=utf-8");
        response->keep_alive(keep_alive);
        response->body() = envelope_text(reply);
        response->prepare_payload();
        http::async_write(
            self().stream(), *response,
            [response, done](beast::error_code error, std::size_t n) { done(error, n); });
    }

    const Shared& m_shared;
    std::string m_client;
    bool m_unfinished = false;
    std::size_t m_body_reserved = 0;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
};

class PlainSession final : public Session<PlainSession>,
                           public std::enable_shared_from_this<PlainSession> {
  public:
    PlainSession(tcp::socket socket, const Shared& shared, std::string client)
        : Session(shared, std::move(client)), m_stream(std::move(socket)) {}
    void start() { wait_request(true); }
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
    TlsSession(tcp::socket socket, asio::ssl::context& context, const Shared& shared,
               std::string client)
        : Session(shared, std::move(client)), m_stream(std::move(socket), context) {}
    void start() {
        beast::get_lowest_layer(m_stream).expires_after(k_head_timeout);
        m_stream.async_handshake(asio::ssl::stream_base::server,
                                 [me = shared_from_this()](beast::error_code error) {
                                     if (!error) me->wait_request(true);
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

// Raises the soft open-file limit to the hard one and answers the result; connections are
// capped below it, so accepting never fails for want of a descriptor.
std::size_t raise_open_file_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? rlim_t{1} << 20 : limit.rlim_max;
    if (wanted > limit.rlim_cur) {
        rlimit raised = limit;
        raised.rlim_cur = wanted;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit.rlim_cur = wanted;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

int thread_count(const Config& config) {
    if (config.threads > 0) return config.threads;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Descriptors kept out of the connection cap: the database, the log, the I/O contexts, and
// room to answer a refused connection.
std::size_t reserved_descriptors(const Config& config) {
    return 128 + static_cast<std::size_t>(config.database_pool) +
           4 * static_cast<std::size_t>(thread_count(config));
}

std::size_t connection_cap(const Config& config, std::size_t open_files) {
    const std::size_t reserve = reserved_descriptors(config);
    const std::size_t derived = open_files > reserve + 16 ? open_files - reserve : 16;
    if (config.connection_cap <= 0) return derived;
    const auto wanted = static_cast<std::size_t>(config.connection_cap);
    if (wanted > derived) {
        spdlog::warn("connection_cap {} exceeds what the open-file limit {} allows; using {}",
                     wanted, open_files, derived);
        return derived;
    }
    return wanted;
}

const std::string& refusal_text() {
    static const std::string text = [] {
        const std::string body = envelope_text(busy_reply());
        return "HTTP/1.1 503 Service Unavailable\r\nServer: vostrel-service\r\n"
               "Content-Type: application/json; charset=utf-8\r\nRetry-After: 1\r\n"
               "Connection: close\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }();
    return text;
}

}  // namespace

int hash_thread_count(const Config& config) {
    if (config.hash_threads > 0) return config.hash_threads;
    // Each Argon2id run holds 64 MiB; a few at once keep memory bounded.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(cores / 2, 1, 4);
}

// One I/O context per thread, each connection bound to one of them in turn: a connection's
// steps then run on one thread without waking others, which a single shared context does on
// every event. Requests block their thread while the database answers, so there are more
// threads than cores.
struct HttpServer::Impl {
    Impl(const Config& config, Api& api, int threads)
        : config(config),
          open_files(raise_open_file_limit()),
          limits(connection_cap(config, open_files), config.unfinished_per_client),
          tls(asio::ssl::context::tls_server) {
        for (int i = 0; i < threads; ++i) contexts.push_back(std::make_unique<asio::io_context>(1));
        acceptor.emplace(*contexts.front());
        retry_timer.emplace(*contexts.front());
        // Niced: on a machine short of cores, logins wait rather than every other path.
        hashing = std::make_unique<WorkPool>(hash_thread_count(config),
                                             static_cast<std::size_t>(config.hash_queue), 10);
        shared.emplace(Shared{api, limits, *hashing, config.log_requests});
    }

    // At the cap a connection is still accepted, told the service is busy and closed, so the
    // client sees why instead of waiting.
    void refuse(tcp::socket socket) {
        if (config.tls || !limits.begin_refusal()) return;  // closes the socket
        auto held = std::make_shared<tcp::socket>(std::move(socket));
        asio::async_write(*held, asio::buffer(refusal_text()),
                          [this, held](beast::error_code, std::size_t) {
                              beast::error_code ignored;
                              held->shutdown(tcp::socket::shutdown_both, ignored);
                              limits.end_refusal();
                          });
    }

    void accept() {
        asio::io_context& target = *contexts[next++ % contexts.size()];
        acceptor->async_accept(target, [this](beast::error_code error, tcp::socket socket) {
            if (!error) {
                socket.set_option(tcp::no_delay(true), error);
                beast::error_code ignored;
                const std::string client = socket.remote_endpoint(ignored).address().to_string();
                if (!limits.open_connection()) {
                    refuse(std::move(socket));
                } else if (config.tls) {
                    std::make_shared<TlsSession>(std::move(socket), tls, *shared, client)->start();
                } else {
                    std::make_shared<PlainSession>(std::move(socket), *shared, client)->start();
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
    std::size_t open_files;
    Limits limits;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retry_timer;
    std::size_t next = 0;
    asio::ssl::context tls;
    // Declared after the contexts, so it is joined before they go: its tasks post to them.
    std::unique_ptr<WorkPool> hashing;
    std::optional<Shared> shared;
};

HttpServer::HttpServer(const Config& config, Api& api)
    : m_impl(std::make_unique<Impl>(config, api, thread_count(config))) {}

HttpServer::~HttpServer() = default;

void HttpServer::listen() {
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
}

void HttpServer::run() {
    Impl& impl = *m_impl;
    if (!impl.acceptor->is_open()) listen();
    impl.accept();

    asio::signal_set signals(*impl.contexts.front(), SIGINT, SIGTERM);
    signals.async_wait([&impl](beast::error_code, int) {
        spdlog::info("stopping");
        for (auto& context : impl.contexts) context->stop();
    });

    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep_running;
    for (auto& context : impl.contexts) keep_running.emplace_back(context->get_executor());
    spdlog::info(
        "listening on {}:{} ({}, {} threads, {} hashing, at most {} connections; "
        "open-file limit {})",
        impl.config.listen_host, impl.acceptor->local_endpoint().port(),
        impl.config.tls ? "https" : "http", impl.contexts.size(), hash_thread_count(impl.config),
        impl.limits.connection_cap(), impl.open_files);
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < impl.contexts.size(); ++i) {
        pool.emplace_back([&impl, i] { impl.contexts[i]->run(); });
    }
    impl.contexts.front()->run();
    for (auto& thread : pool) thread.join();
}

}  // namespace service
