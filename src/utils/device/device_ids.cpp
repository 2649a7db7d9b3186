#include "src/utils/device/device_ids.hpp"

#include <sodium.h>

#include <algorithm>
#include <cctype>

#include "build_config.hpp"
#include "src/utils/device/device_facts.hpp"
#include "src/utils/files.hpp"

namespace vostrel {
namespace {

// 100 ns intervals from the start of the Gregorian calendar to 1970-01-01.
constexpr std::uint64_t gregorian_offset = 0x01B21DD213814000ULL;

std::string guid_text(const std::uint8_t* bytes) {
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, bytes, 16);
    const std::string digits(hex, 32);
    return digits.substr(0, 8) + '-' + digits.substr(8, 4) + '-' + digits.substr(12, 4) + '-' +
           digits.substr(16, 4) + '-' + digits.substr(20);
}

}  // namespace

shell::Result<std::string> device_id_from_machine_id(const std::optional<std::string>& machine_id) {
    if (!machine_id) return shell::make_error("failed to read the machine id");
    std::string key = trim_space(*machine_id);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    key = trim_space(key);
    if (key.empty()) return shell::make_error("failed to read the machine id");

    crypto_auth_hmacsha256_state state;
    std::uint8_t mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                                key.size());
    crypto_auth_hmacsha256_update(&state,
                                  reinterpret_cast<const unsigned char*>(build::identifier.data()),
                                  build::identifier.size());
    crypto_auth_hmacsha256_final(&state, mac);
    sodium_memzero(key.data(), key.size());
    sodium_memzero(&state, sizeof state);
    return guid_text(mac);
}

std::string uuid_v1(const Moment& now, std::uint16_t clock_random,
                    const std::array<std::uint8_t, 6>& node) {
    const std::uint64_t stamp = now.seconds * 10'000'000ULL + now.nanos / 100 + gregorian_offset;
    const std::uint16_t clock = clock_random % 16383;
    const std::uint32_t time_low = static_cast<std::uint32_t>(stamp);
    const auto time_mid = static_cast<std::uint16_t>(stamp >> 32);
    const auto time_high = static_cast<std::uint16_t>(((stamp >> 48) & 0x0FFF) | 0x1000);
    std::uint8_t bytes[16] = {
        static_cast<std::uint8_t>(time_low >> 24),
        static_cast<std::uint8_t>(time_low >> 16),
        static_cast<std::uint8_t>(time_low >> 8),
        static_cast<std::uint8_t>(time_low),
        static_cast<std::uint8_t>(time_mid >> 8),
        static_cast<std::uint8_t>(time_mid),
        static_cast<std::uint8_t>(time_high >> 8),
        static_cast<std::uint8_t>(time_high),
        static_cast<std::uint8_t>(((clock >> 8) & 0x3F) | 0x80),
        static_cast<std::uint8_t>(clock),
    };
    std::copy(node.begin(), node.end(), bytes + 10);
    return guid_text(bytes);
}

shell::Result<std::string> load_or_create_appid(const std::filesystem::path& file,
                                                const DeviceSources& sources) {
    if (auto existing = read_text_file(file)) return trim_space(existing.value());

    const auto now = sources.now();
    if (!now) return shell::make_error("Time went backwards");
    std::uint8_t clock_bytes[2];
    sources.random_bytes(clock_bytes, sizeof clock_bytes);
    const auto clock_random = static_cast<std::uint16_t>(clock_bytes[0] << 8 | clock_bytes[1]);
    AdapterChoice adapter = choose_adapter(sources.adapters());
    if (adapter.outcome != AdapterOutcome::Found)
        sources.random_bytes(adapter.address.data(), adapter.address.size());

    std::string appid = uuid_v1(*now, clock_random, adapter.address);
    if (auto written = write_file_atomic(file, appid); !written)
        return shell::make_error(written.error());
    return appid;
}

}  // namespace vostrel
