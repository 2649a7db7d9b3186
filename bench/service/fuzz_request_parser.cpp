// libFuzzer target: raw bytes as they would arrive on a connection, read with the server's
// limits, then answered by the API on an in-memory store. Any crash, sanitizer report or
// answer that is not an envelope is a finding.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "api/api.hpp"
#include "api/request_checks.hpp"
#include "core/crypto.hpp"
#include "http/limits.hpp"
#include "store/migrations.hpp"

namespace {

struct World {
    World() : db(service::open_sqlite(":memory:")), store(*db) {
        service::init_crypto();
        service::migrate(*db);
        config.database = "sqlite::memory:";
        config.sign_secret = std::string(75, 's');
        config.daily_quota = 10;
        api =
            std::make_unique<service::Api>(config, store, [] { return std::int64_t{1767170000}; });
    }
    std::unique_ptr<service::Database> db;
    service::Store store;
    service::Config config;
    std::unique_ptr<service::Api> api;
};

void require_envelope(const service::Reply& reply) {
    const auto parsed = nlohmann::json::parse(service::envelope_text(reply), nullptr, false);
    if (parsed.is_discarded() || !parsed.contains("code")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The body checks alone, on the bytes as a body.
    (void)service::check_signed_body(bytes, world.config.sign_secret);

    namespace http = boost::beast::http;
    http::request_parser<http::string_body> parser;
    service::apply_limits(parser);
    parser.eager(true);
    boost::beast::error_code error;
    std::size_t used = 0;
    while (used < size && !parser.is_done()) {
        const std::size_t n = parser.put(boost::asio::buffer(data + used, size - used), error);
        if (error == http::error::need_more) break;
        if (error || n == 0) return 0;
        used += n;
    }
    if (!parser.is_done()) return 0;
    const auto& request = parser.get();
    (void)service::framing_is_sound(request);
    require_envelope(world.api->handle(std::string_view(request.method_string()),
                                       std::string_view(request.target()), request.body()));
    return 0;
}
