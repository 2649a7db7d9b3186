// The request signature command: the page's body, the clock, fresh randomness and the device
// entries go in; the signed body comes back as one JSON text.
#include <sodium.h>

#include <stdexcept>

#include "src/cmds/bodies.hpp"
#include "src/states/states.hpp"
#include "src/utils/device/signature.hpp"

namespace vostrel::build {
extern const std::string_view sign_secret;
}

namespace vostrel::cmds {

Answer run_make_signature(App& app, const std::string& json_text) {
    if (sodium_init() < 0) throw std::runtime_error("the random source is not available");
    SignatureInputs inputs;
    const auto now = current_moment();
    if (!now) throw std::runtime_error("Time went backwards");
    inputs.now = *now;
    randombytes_buf(inputs.random.data(), inputs.random.size());
    auto signed_map =
        sign_request(json_text, device_info_snapshot(app), build::sign_secret, inputs);
    if (!signed_map) return shell::make_error(signed_map.error());
    return nlohmann::json(signature_json(signed_map.value()));
}

}  // namespace vostrel::cmds
