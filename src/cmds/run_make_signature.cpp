// The request signature command: the page's body, the clock, fresh randomness and the device
// entries go in; the signed body comes back as one JSON text.
#include <sodium.h>

#include <chrono>
#include <stdexcept>

#include "src/cmds/bodies.hpp"
#include "src/states/states.hpp"
#include "src/utils/device/signature.hpp"

namespace vostrel::build {
extern const std::string_view sign_secret;
}

namespace vostrel::cmds {
namespace {

Moment current_moment() {
    using namespace std::chrono;
    const auto since_epoch = system_clock::now().time_since_epoch();
    if (since_epoch.count() < 0) throw std::runtime_error("Time went backwards");
    const auto seconds = duration_cast<std::chrono::seconds>(since_epoch);
    const auto nanos = duration_cast<nanoseconds>(since_epoch - seconds);
    return Moment{static_cast<std::uint64_t>(seconds.count()),
                  static_cast<std::uint32_t>(nanos.count())};
}

}  // namespace

Answer run_make_signature(App& app, const std::string& json_text) {
    if (sodium_init() < 0) throw std::runtime_error("the random source is not available");
    SignatureInputs inputs;
    inputs.now = current_moment();
    randombytes_buf(inputs.random.data(), inputs.random.size());
    auto signed_map =
        sign_request(json_text, device_info_snapshot(app), build::sign_secret, inputs);
    if (!signed_map) return shell::make_error(signed_map.error());
    return nlohmann::json(signature_json(signed_map.value()));
}

}  // namespace vostrel::cmds
