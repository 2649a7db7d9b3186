// "plugin:http|fetch" end to end against a loopback server the test starts: what goes on the
// wire, what comes back, and how failures read.
#include <gtest/gtest.h>
#include <sodium.h>

#include <future>

#include "shell/core/http_client.hpp"
#include "shell/core/http_plugin.hpp"
#include "tests/cpp/device/fake_app.hpp"
#include "tests/cpp/http/loopback_server.hpp"

namespace vostrel {
namespace {

using nlohmann::json;
using testing::LoopbackServer;
using namespace std::chrono_literals;

std::string unbase64(const std::string& text) {
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    EXPECT_EQ(
        sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
        0);
    bytes.resize(length);
    return bytes;
}

std::string header_of(const testing::RecordedRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers)
        if (key == name) return value;
    return "<absent>";
}

class HttpFetch : public ::testing::Test {
  protected:
    void SetUp() override {
        m_app = testing::make_fake_app(4);
        shell::install_http_plugin(*m_app);
    }

    std::future<shell::Outcome> call(json args) {
        auto promise = std::make_shared<std::promise<shell::Outcome>>();
        auto future = promise->get_future();
        m_app->handle_call(shell::CommandCall{
            "plugin:http|fetch", std::move(args), "main",
            shell::Responder([promise](shell::Outcome outcome) { promise->set_value(outcome); })});
        return future;
    }

    shell::Outcome fetch(json args) {
        auto future = call(std::move(args));
        if (future.wait_for(30s) != std::future_status::ready) return shell::Rejection{"no answer"};
        return future.get();
    }

    json resolved(json args) {
        auto outcome = fetch(std::move(args));
        if (auto* rejection = std::get_if<shell::Rejection>(&outcome)) {
            ADD_FAILURE() << "rejected: " << rejection->message;
            return json();
        }
        return std::get<json>(outcome);
    }

    std::string rejected(json args) {
        auto outcome = fetch(std::move(args));
        if (auto* rejection = std::get_if<shell::Rejection>(&outcome)) return rejection->message;
        ADD_FAILURE() << "resolved: " << std::get<json>(outcome).dump();
        return "";
    }

    LoopbackServer m_server;
    std::unique_ptr<shell::App> m_app;
};

TEST_F(HttpFetch, StatusesAndBodiesComeBackAsTheyAre) {
    struct Case {
        const char* path;
        int status;
        std::string body;
    } cases[] = {
        {"/status/200", 200, ""}, {"/status/404", 404, ""}, {"/status/500", 500, ""},
        {"/status/204", 204, ""}, {"/empty", 200, ""},      {"/text", 200, "plain text, not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const json answer = resolved({{"url", m_server.url(c.path)}});
        EXPECT_EQ(answer.at("status"), c.status);
        EXPECT_EQ(unbase64(answer.at("data").get<std::string>()), c.body);
        EXPECT_EQ(answer.at("url"), m_server.url(c.path));
    }
    const json text = resolved({{"url", m_server.url("/text")}, {"method", "get"}});
    EXPECT_EQ(text.at("headers").at("content-type"), "text/plain");
    EXPECT_EQ(text.at("headers").at("set-cookie"), "a=1, b=2");
    EXPECT_EQ(text.at("headers").at("x-latin"), "caf\xc3\xa9");
}

TEST_F(HttpFetch, SixteenMegabyteReplyArrivesIntact) {
    const json answer = resolved({{"url", m_server.url("/big")}, {"timeout", 60}});
    const std::string body = unbase64(answer.at("data").get<std::string>());
    ASSERT_EQ(body.size(), testing::big_size);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < body.size(); ++i)
        wrong += static_cast<std::uint8_t>(body[i]) != testing::pattern_byte(i);
    EXPECT_EQ(wrong, 0u);
}

TEST_F(HttpFetch, HeadersAreSentExactlyAndNothingIsAdded) {
    const json answer = resolved({
        {"url", m_server.url("/echo")},
        {"method", "POST"},
        {"headers", json::array({json::array({"Host", "example.test"}),
                                 json::array({"Content-Type", "text/x-mine"}),
                                 json::array({"x-lower-Case", "v 1"}), json::array({"X-Num", 7}),
                                 json::array({"X-Dropped", nullptr})})},
        {"body", {{"type", "Json"}, {"payload", {{"a", 1}}}}},
    });
    EXPECT_EQ(unbase64(answer.at("data").get<std::string>()), R"({"a":1})");
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests[0];
    const std::vector<std::pair<std::string, std::string>> expected{{"Host", "example.test"},
                                                                    {"Content-Type", "text/x-mine"},
                                                                    {"x-lower-Case", "v 1"},
                                                                    {"X-Num", "7"},
                                                                    {"Content-Length", "7"}};
    auto headers = sent.headers;
    std::sort(headers.begin(), headers.end());
    auto sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(headers, sorted);
}

TEST_F(HttpFetch, BodyKindsAreSentByteForByte) {
    struct Case {
        const char* name;
        const char* method;
        json body;
        std::string bytes;
        std::string content_type;
    } cases[] = {
        {"json",
         "POST",
         {{"type", "Json"}, {"payload", {{"k", "v"}, {"n", 2.5}}}},
         R"({"k":"v","n":2.5})",
         "application/json"},
        {"text",
         "PUT",
         {{"type", "Text"}, {"payload", "h\xc3\xa9llo\n"}},
         "h\xc3\xa9llo\n",
         "<absent>"},
        {"byte list",
         "PATCH",
         {{"type", "Bytes"}, {"payload", {0, 255, 10, 13}}},
         std::string("\0\xff\n\r", 4),
         "<absent>"},
        {"byte base64",
         "DELETE",
         {{"type", "Bytes"}, {"payload", "AP8KDQ=="}},
         std::string("\0\xff\n\r", 4),
         "<absent>"},
        {"form",
         "POST",
         {{"type", "Form"},
          {"payload",
           json::array({json::array({"a b", "c&d=e"}), json::array({"x", "\xe4\xb8\xad"})})}},
         "a+b=c%26d%3De&x=%E4%B8%AD",
         "application/x-www-form-urlencoded"},
        {"large bytes",
         "POST",
         {{"type", "Bytes"}, {"payload", std::string(1 << 20, 'A')}},
         std::string(3 << 18, '\0'),
         "<absent>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json answer = resolved({{"url", m_server.url("/echo")},
                                      {"method", c.method},
                                      {"body", c.body},
                                      {"headers", json::object()}});
        EXPECT_EQ(answer.at("headers").at("x-echo-method"), c.method);
        EXPECT_TRUE(unbase64(answer.at("data").get<std::string>()) == c.bytes);
        EXPECT_TRUE(m_server.requests().back().body == c.bytes);
        const auto sent = m_server.requests().back();
        EXPECT_EQ(header_of(sent, "Content-Type"), c.content_type);
        EXPECT_EQ(header_of(sent, "Expect"), "<absent>");
    }
}

TEST_F(HttpFetch, BadArgumentsAreRefusedWithTheirReason) {
    const std::string url = m_server.url("/echo");
    const std::pair<json, const char*> cases[] = {
        {json::array(), "arguments must be an object"},
        {{{"method", "GET"}}, "url must be a text"},
        {{{"url", "ftp://127.0.0.1/x"}}, "only http and https addresses are allowed"},
        {{{"url", "file:///etc/passwd"}}, "only http and https addresses are allowed"},
        {{{"url", url}, {"method", "GE T"}}, "method is not a token"},
        {{{"url", url}, {"headers", {{"X-A", "1\r\nX-Injected: 2"}}}}, "holds a line break"},
        {{{"url", url}, {"headers", {{"Bad Name", "1"}}}}, "header name is not a token"},
        {{{"url", url}, {"body", {{"type", "Xml"}, {"payload", ""}}}}, "unknown body type"},
        {{{"url", url}, {"body", {{"type", "Bytes"}, {"payload", {1, 256}}}}}, "not a byte"},
        {{{"url", url}, {"body", {{"type", "Bytes"}, {"payload", "%%%"}}}}, "not Base64"},
        {{{"url", url}, {"timeout", -1}}, "timeout out of range"},
    };
    for (const auto& [args, reason] : cases) {
        const std::string text = rejected(args);
        EXPECT_EQ(text.rfind("invalid args for plugin:http|fetch: ", 0), 0u) << text;
        EXPECT_NE(text.find(reason), std::string::npos) << text;
    }
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(HttpFetch, SlowReplyHitsTheTimeoutText) {
    EXPECT_EQ(rejected({{"url", m_server.url("/slow")}, {"timeout", {{"secs", 1}, {"nanos", 0}}}}),
              "failed to execute API: Network Error: Io Error: timed out");
}

TEST_F(HttpFetch, NetworkFailuresAreNamed) {
    const std::string text = rejected({{"url", "http://127.0.0.1:1/"}});
    EXPECT_EQ(text.rfind("failed to execute API: Network Error: ", 0), 0u) << text;
}

TEST_F(HttpFetch, RedirectsStayWithinTheScheme) {
    const json followed =
        resolved({{"url", m_server.url("/redirect?to=" + m_server.url("/text"))}});
    EXPECT_EQ(followed.at("status"), 200);
    EXPECT_EQ(followed.at("url"), m_server.url("/text"));
    EXPECT_EQ(followed.at("headers").at("content-type"), "text/plain");
    for (const char* target :
         {"https://127.0.0.1:1/x", "ftp://127.0.0.1/x", "file:///etc/passwd"}) {
        const std::string text =
            rejected({{"url", m_server.url(std::string("/redirect?to=") + target)}});
        EXPECT_EQ(text.rfind("failed to execute API: redirect to another scheme refused", 0), 0u)
            << text;
    }
}

TEST(HttpFetchLoad, HundredRequestsAtOnceLeaveTheLoopFree) {
    constexpr int count = 100;
    constexpr int per_host = shell::HttpClient::per_host_connections;
    LoopbackServer server(per_host);
    auto app = testing::make_fake_app(4);
    shell::install_http_plugin(*app);
    std::vector<std::future<shell::Outcome>> answers;
    for (int i = 0; i < count; ++i) {
        auto promise = std::make_shared<std::promise<shell::Outcome>>();
        answers.push_back(promise->get_future());
        // Calls arrive on the main loop, as they do from the bridge.
        app->dispatcher().post([&app, &server, promise] {
            app->handle_call(shell::CommandCall{
                "plugin:http|fetch",
                {{"url", server.url("/hold")}},
                "main",
                shell::Responder([promise](shell::Outcome o) { promise->set_value(o); })});
        });
    }
    // The server answers none until a host's worth are open at once; meanwhile the loop still
    // runs work.
    EXPECT_NO_THROW(app->dispatcher().post_and_wait([] {}, 10s));
    int ok = 0;
    for (auto& answer : answers) {
        ASSERT_EQ(answer.wait_for(60s), std::future_status::ready);
        auto outcome = answer.get();
        ok += std::holds_alternative<json>(outcome) && std::get<json>(outcome).at("status") == 200;
    }
    EXPECT_EQ(ok, count);
    EXPECT_EQ(server.peak_open(), per_host);
}

TEST(HttpClientLife, ReplyAboveTheCapFailsAndOneAtItArrives) {
    LoopbackServer server;
    const std::string text = "plain text, not JSON";
    for (const std::size_t cap : {text.size(), text.size() - 1}) {
        shell::HttpClient client(cap);
        std::promise<shell::Result<shell::HttpResponse>> promise;
        auto future = promise.get_future();
        shell::HttpRequest request;
        request.url = server.url("/text");
        client.start(request, [&](shell::Result<shell::HttpResponse> r) { promise.set_value(r); });
        ASSERT_EQ(future.wait_for(30s), std::future_status::ready);
        auto result = future.get();
        if (cap == text.size()) {
            ASSERT_TRUE(result.ok()) << result.error();
            EXPECT_EQ(result.value().body, text);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(),
                      "failed to execute API: Network Error: the reply is larger "
                      "than " +
                          std::to_string(cap) + " bytes");
        }
    }
}

TEST(HttpClientLife, TransfersInFlightFailWhenTheClientEnds) {
    LoopbackServer server;
    std::promise<shell::Result<shell::HttpResponse>> promise;
    auto future = promise.get_future();
    {
        shell::HttpClient client;
        shell::HttpRequest request;
        request.url = server.url("/slow");
        client.start(request, [&](shell::Result<shell::HttpResponse> r) { promise.set_value(r); });
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(future.wait_for(0s), std::future_status::ready);
    auto result = future.get();
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("shutting down"), std::string::npos);
}

}  // namespace
}  // namespace vostrel
