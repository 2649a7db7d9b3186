#include <gtest/gtest.h>

#include <boost/beast/http.hpp>

#include "http/limits.hpp"

namespace service {
namespace {

namespace http = boost::beast::http;

// Reads a request head the way the server does and answers whether its framing is accepted;
// nullopt when Beast itself refuses the head.
std::optional<bool> judge(const std::string& head) {
    http::request_parser<http::string_body> parser;
    apply_limits(parser);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(head), error);
    if (error && error != http::error::need_more) return std::nullopt;
    if (!parser.is_header_done()) return std::nullopt;
    return framing_is_sound(parser.get());
}

TEST(Framing, OnlyOneWayToFindABodysEnd) {
    const struct {
        const char* what;
        std::string fields;
        bool sound;
    } cases[] = {
        {"no body", "", true},
        {"a length", "Content-Length: 5\r\n", true},
        {"chunked", "Transfer-Encoding: chunked\r\n", true},
        {"chunked, any case", "Transfer-Encoding: Chunked\r\n", true},
        {"gzip", "Transfer-Encoding: gzip\r\n", false},
        {"identity", "Transfer-Encoding: identity\r\n", false},
        {"xchunked", "Transfer-Encoding: xchunked\r\n", false},
        {"gzip then chunked", "Transfer-Encoding: gzip, chunked\r\n", false},
        {"chunked then gzip", "Transfer-Encoding: chunked, gzip\r\n", false},
        {"chunked on two lines", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n",
         false},
        {"an empty coding list", "Transfer-Encoding: ,\r\n", false},
        {"a length beside chunked", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", false},
        {"two equal lengths", "Content-Length: 5\r\nContent-Length: 5\r\n", false},
    };
    for (const auto& c : cases) {
        const auto verdict =
            judge("POST /api/user/check HTTP/1.1\r\nHost: x\r\n" + c.fields + "\r\n");
        // Refused by Beast already is as good as refused here.
        EXPECT_EQ(verdict.value_or(false), c.sound) << c.what;
    }
    // HTTP/1.0 has no transfer codings.
    EXPECT_FALSE(judge("POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n").value_or(false));
}

}  // namespace
}  // namespace service
