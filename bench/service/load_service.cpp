// Load generator for vostrel-service: logs one user in, then keeps N keep-alive connections
// busy with freshly signed requests (unique nonces) for a fixed time and prints throughput and
// latency percentiles. Prints figures only; it never judges them.
//   load_service --port P --secret-file F --username U --password-file F2
//                [--path sign/text] [--connections 64] [--seconds 10]
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/crypto.hpp"
#include "core/signing.hpp"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

struct Options {
    std::string host = "127.0.0.1";
    std::string port;
    std::string secret;
    std::string username;
    std::string password;
    std::string path = "sign/text";
    int connections = 64;
    int users = 1;  // with more than one, --username is a pattern with "{}" for 1..users
    int seconds = 10;
    int login_clients = 0;  // threads logging in unknown users alongside, not measured
};

std::string read_first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string signed_body(std::map<std::string, std::string> members, const std::string& secret,
                        const std::string& nonce) {
    members["timestamp"] = std::to_string(std::time(nullptr));
    members["nonce"] = nonce;
    static const std::map<std::string, std::string> device = {
        {"hw_model", "PC"},
        {"os_type", "linux"},
        {"os_arch", "x86_64"},
        {"os_name", "Debian GNU/Linux 12 (bookworm)"},
        {"os_version", "12 (6.1.0-18-amd64)"},
        {"kernel_version", "6.1.0-18-amd64"},
        {"cpu_id", "GenuineIntel"},
        {"cpu_name", "Total CPU"},
        {"cpu_brand", "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"},
        {"cpu_cores", "4"},
        {"mac_address", "52540012ab34"},
        {"device_id", "3f1c0a9e-27b4-4c55-9d0e-8a61f2b7c403"},
        {"app_id", "6f9619ff-8b86-1011-b42d-00c04fc964ff"},
        {"app_version", "0.2.7"}};
    members.insert(device.begin(), device.end());
    nlohmann::json body(members);
    body["sign"] = service::sha256_hex(service::signing_text(members, secret));
    return body.dump();
}

class Connection {
  public:
    explicit Connection(const Options& options) : m_options(options), m_socket(m_io) {
        tcp::resolver resolver(m_io);
        boost::asio::connect(m_socket, resolver.resolve(options.host, options.port));
        m_socket.set_option(tcp::no_delay(true));
    }

    nlohmann::json post(const std::string& path, const std::string& body) {
        http::request<http::string_body> request{http::verb::post, "/api/" + path, 11};
        request.set(http::field::host, m_options.host);
        request.set(http::field::content_type, "application/json");
        request.keep_alive(true);
        request.body() = body;
        request.prepare_payload();
        http::write(m_socket, request);
        http::response<http::string_body> response;
        http::read(m_socket, m_buffer, response);
        return nlohmann::json::parse(response.body(), nullptr, false);
    }

  private:
    const Options& m_options;
    boost::asio::io_context m_io;
    tcp::socket m_socket;
    beast::flat_buffer m_buffer;
};

std::string nonce_for(int thread, std::uint64_t count) {
    return service::base64_encode(service::random_bytes(12)) + "-" + std::to_string(thread) + "-" +
           std::to_string(count);
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string password_file;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--port")
            options.port = value;
        else if (key == "--host")
            options.host = value;
        else if (key == "--secret-file")
            options.secret = read_first_line(value);
        else if (key == "--username")
            options.username = value;
        else if (key == "--password-file")
            options.password = read_first_line(value);
        else if (key == "--path")
            options.path = value;
        else if (key == "--connections")
            options.connections = std::stoi(value);
        else if (key == "--seconds")
            options.seconds = std::stoi(value);
        else if (key == "--users")
            options.users = std::stoi(value);
        else if (key == "--login-clients")
            options.login_clients = std::stoi(value);
    }
    if (options.port.empty() || options.secret.empty() || options.username.empty()) {
        std::cerr << "usage: load_service --port P --secret-file F --username U --password-file F2 "
                     "[--path sign/text] [--connections 64] [--seconds 10]\n";
        return 2;
    }
    service::init_crypto();
    // One session per user; connections take the users in turn. Several users keep the
    // figures from measuring a single user's counter row, which every grant updates.
    std::vector<std::string> tokens;
    {
        Connection login(options);
        for (int u = 1; u <= options.users; ++u) {
            std::string name = options.username;
            if (const auto at = name.find("{}"); at != std::string::npos) {
                name.replace(at, 2, std::to_string(u));
            }
            const auto reply =
                login.post("user/login", signed_body({{"username", name},
                                                      {"password", options.password},
                                                      {"type", "email"},
                                                      {"token", ""}},
                                                     options.secret,
                                                     nonce_for(-1, static_cast<std::uint64_t>(u))));
            if (!reply.is_object() || reply.value("code", 0) != 1) {
                std::cerr << "login of " << name << " failed: " << reply.dump() << "\n";
                return 1;
            }
            tokens.push_back(reply["data"]["token"]);
        }
    }

    std::vector<std::string> names;
    for (int u = 1; u <= options.users; ++u) {
        std::string name = options.username;
        if (const auto at = name.find("{}"); at != std::string::npos) {
            name.replace(at, 2, std::to_string(u));
        }
        names.push_back(name);
    }
    const bool logins = options.path == "user/login";
    std::atomic<bool> stop{false};
    std::vector<std::thread> background;
    for (int t = 0; t < options.login_clients; ++t) {
        background.emplace_back([&, t] {
            try {
                Connection connection(options);
                for (std::uint64_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
                    connection.post(
                        "user/login",
                        signed_body({{"username", "nobody" + std::to_string(t) + "-" +
                                                      std::to_string(n) + "@example.com"},
                                     {"password", "not the password"},
                                     {"type", "email"},
                                     {"token", ""}},
                                    options.secret, nonce_for(-2 - t, n)));
                }
            } catch (const std::exception&) {
                // The measured figures say what matters; a lost background client is no error.
            }
        });
    }
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(options.connections));
    std::vector<std::uint64_t> errors(static_cast<std::size_t>(options.connections), 0);
    std::vector<std::thread> threads;
    const auto started = std::chrono::steady_clock::now();
    for (int t = 0; t < options.connections; ++t) {
        threads.emplace_back([&, t] {
            auto& mine = latencies[static_cast<std::size_t>(t)];
            const std::string& token = tokens[static_cast<std::size_t>(t) % tokens.size()];
            mine.reserve(1 << 18);
            try {
                Connection connection(options);
                for (std::uint64_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
                    const std::string body =
                        logins
                            ? signed_body(
                                  {{"username", names[static_cast<std::size_t>(t) % names.size()]},
                                   {"password", options.password},
                                   {"type", "email"},
                                   {"token", ""}},
                                  options.secret, nonce_for(t, n))
                            : signed_body(
                                  {{"base64", "iVBORw0KGg51234RU5ErkJggg"}, {"token", token}},
                                  options.secret, nonce_for(t, n));
                    const auto sent = std::chrono::steady_clock::now();
                    const auto reply = connection.post(options.path, body);
                    mine.push_back(std::chrono::duration<double, std::milli>(
                                       std::chrono::steady_clock::now() - sent)
                                       .count());
                    if (!reply.is_object() || reply.value("code", 0) != 1) {
                        ++errors[static_cast<std::size_t>(t)];
                    }
                }
            } catch (const std::exception& error) {
                std::cerr << "connection " << t << ": " << error.what() << "\n";
                ++errors[static_cast<std::size_t>(t)];
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
    stop = true;
    for (auto& thread : threads) thread.join();
    for (auto& thread : background) thread.join();
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::vector<double> all;
    std::uint64_t failed = 0;
    for (std::size_t i = 0; i < latencies.size(); ++i) {
        all.insert(all.end(), latencies[i].begin(), latencies[i].end());
        failed += errors[i];
    }
    std::sort(all.begin(), all.end());
    std::printf("path %s, %d connections, %d users, %.1f s\n", options.path.c_str(),
                options.connections, options.users, elapsed);
    std::printf("requests %zu, not code 1: %llu\n", all.size(),
                static_cast<unsigned long long>(failed));
    std::printf("requests/s %.0f\n", static_cast<double>(all.size()) / elapsed);
    std::printf("latency ms: p50 %.3f  p90 %.3f  p99 %.3f  p99.9 %.3f  max %.3f\n",
                percentile(all, 50), percentile(all, 90), percentile(all, 99),
                percentile(all, 99.9), all.empty() ? 0.0 : all.back());
    // One line for scripts: path, connections, background logins, requests/s, p99 ms, failures.
    std::printf("RESULT %s %d %d %.0f %.3f %llu\n", options.path.c_str(), options.connections,
                options.login_clients, static_cast<double>(all.size()) / elapsed,
                percentile(all, 99), static_cast<unsigned long long>(failed));
    return 0;
}
