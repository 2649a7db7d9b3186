// TLS is verified: a server whose certificate no trusted authority signed is refused, even on
// the loopback address its certificate names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>

#include "shell/core/http_client.hpp"

extern char** environ;

namespace vostrel {
namespace {

namespace fs = std::filesystem;

// openssl s_server on 127.0.0.1 with a fresh self-signed certificate for CN=127.0.0.1.
class SelfSignedServer {
  public:
    SelfSignedServer() {
        char pattern[] = "/tmp/vostrel-tls-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        const std::string make_cert =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
            (m_folder / "key.pem").string() + " -out " + (m_folder / "cert.pem").string() +
            " >/dev/null 2>&1";
        if (std::system(make_cert.c_str()) != 0) return;
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string cert = (m_folder / "cert.pem").string();
        const std::string key = (m_folder / "key.pem").string();
        const char* argv[] = {"openssl",    "s_server", "-accept",   "127.0.0.1:0", "-cert",
                              cert.c_str(), "-key",     key.c_str(), "-www",        nullptr};
        if (posix_spawnp(&m_pid, "openssl", &actions, nullptr, const_cast<char**>(argv), environ) !=
            0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // It prints "ACCEPT 127.0.0.1:PORT" once it listens.
        std::string text;
        char c;
        while (m_pid && ::read(out[0], &c, 1) == 1) {
            text += c;
            if (c != '\n') continue;
            if (const auto at = text.rfind("ACCEPT 127.0.0.1:"); at != std::string::npos) {
                m_port = std::atoi(text.c_str() + at + 17);
                break;
            }
        }
        ::close(out[0]);
    }
    ~SelfSignedServer() {
        if (m_pid) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        fs::remove_all(m_folder);
    }
    int port() const { return m_port; }

  private:
    fs::path m_folder;
    pid_t m_pid = 0;
    int m_port = 0;
};

TEST(HttpTls, UntrustedCertificateIsRefused) {
    SelfSignedServer server;
    if (server.port() == 0) GTEST_SKIP() << "openssl is not installed";
    shell::HttpClient client;
    shell::HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    request.timeout = std::chrono::seconds(20);
    std::promise<shell::Result<shell::HttpResponse>> answer;
    client.start(request, [&](shell::Result<shell::HttpResponse> r) { answer.set_value(r); });
    auto result = answer.get_future().get();
    ASSERT_FALSE(result.ok()) << "status " << result.value().status;
    EXPECT_EQ(result.error().rfind("failed to execute API: Network Error: ", 0), 0u);
    EXPECT_NE(result.error().find("certificate"), std::string::npos) << result.error();
}

}  // namespace
}  // namespace vostrel
