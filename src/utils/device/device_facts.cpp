#include "src/utils/device/device_facts.hpp"

#include <algorithm>
#include <set>

#include "shell/core/utf8.hpp"

namespace vostrel {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The code point that starts at `at` and its length; {U+FFFD, 1} for a stray byte, which is
// never white space and so ends the trimming.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
    if (length == 1) return {lead, 1};
    if (at + length > text.size()) return {0xFFFD, 1};
    char32_t c = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (next >> 6 != 2) return {0xFFFD, 1};
        c = c << 6 | (next & 0x3F);
    }
    return {c, length};
}

std::string value_or_unknown(const std::map<std::string, std::string>& fields, const char* key) {
    auto it = fields.find(key);
    if (it == fields.end()) return "unknown";
    std::string value = trim_space(it->second);
    return value.empty() ? "unknown" : value;
}

// A shell-style value: "double quoted" with \ escapes, 'single quoted', or bare.
std::string unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return std::string(value.substr(1, value.size() - 2));
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

}  // namespace

std::string trim_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        auto [c, length] = decode_at(text, begin);
        if (!is_white_space(c)) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(text[start]) >> 6) == 2)
            --start;
        auto [c, length] = decode_at(text, start);
        if (start + length != end || !is_white_space(c)) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

std::map<std::string, std::string> parse_os_release(std::string_view text) {
    std::map<std::string, std::string> fields;
    while (!text.empty()) {
        const auto line_end = text.find('\n');
        std::string line = trim_space(text.substr(0, line_end));
        text = line_end == std::string_view::npos ? std::string_view{} : text.substr(line_end + 1);
        const auto equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos || equals == 0) continue;
        fields[line.substr(0, equals)] = unquote(std::string_view(line).substr(equals + 1));
    }
    return fields;
}

TextMap os_facts(const std::optional<std::string>& os_release,
                 const std::optional<KernelInfo>& kernel) {
    std::map<std::string, std::string> fields;
    if (os_release) fields = parse_os_release(*os_release);
    const std::string release = kernel ? trim_space(kernel->release) : "";
    const std::string machine = kernel ? trim_space(kernel->machine) : "";
    std::string version_id = fields.count("VERSION_ID") ? trim_space(fields.at("VERSION_ID")) : "";
    // Rolling releases carry no VERSION_ID; 0 keeps the "major (build)" form.
    if (version_id.empty()) version_id = "0";
    return TextMap{
        {"os_arch", machine.empty() ? "unknown" : machine},
        {"os_name", value_or_unknown(fields, "PRETTY_NAME")},
        {"os_version", version_id + " (" + release + ")"},
        {"kernel_version", release.empty() ? "unknown" : release},
    };
}

TextMap cpu_facts(const CpuIdentity& cpu, std::string_view architecture) {
    auto up_to_nul = [](std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); };
    std::string_view vendor = up_to_nul(cpu.vendor);
    std::string brand = cpu.brand ? std::string(up_to_nul(*cpu.brand)) : "";
    if (!shell::is_valid_utf8(brand)) brand.clear();
    return TextMap{
        {"cpu_id", shell::is_valid_utf8(vendor) ? std::string(vendor) : std::string(architecture)},
        {"cpu_name", "Total CPU"},
        {"cpu_brand", brand},
    };
}

std::string cpu_core_count(const std::optional<std::vector<CoreLocation>>& topology) {
    if (!topology) return "2";
    std::set<std::pair<std::string, std::string>> cores;
    for (const auto& location : *topology)
        cores.emplace(trim_space(location.package), trim_space(location.core));
    return cores.empty() ? "2" : std::to_string(cores.size());
}

AdapterChoice choose_adapter(const shell::Result<std::vector<Adapter>>& adapters) {
    if (!adapters) return {};
    std::vector<Adapter> ordered = adapters.value();
    std::stable_sort(ordered.begin(), ordered.end(), [](const Adapter& a, const Adapter& b) {
        if (a.physical != b.physical) return a.physical;
        return a.index < b.index;
    });
    for (const auto& adapter : ordered) {
        if (adapter.address.size() < 6) continue;
        if (std::all_of(adapter.address.begin(), adapter.address.begin() + 6,
                        [](std::uint8_t b) { return b == 0; }))
            continue;
        AdapterChoice choice{AdapterOutcome::Found, {}};
        std::copy_n(adapter.address.begin(), 6, choice.address.begin());
        return choice;
    }
    return AdapterChoice{AdapterOutcome::None, {}};
}

std::string mac_address_text(const AdapterChoice& choice) {
    switch (choice.outcome) {
        case AdapterOutcome::None:
            return "ffffffffffff";
        case AdapterOutcome::Failed:
            return "000000000000";
        case AdapterOutcome::Found:
            break;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : choice.address) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

TextMap device_facts(const DeviceSources& sources) {
    const auto kernel = sources.kernel();
    TextMap facts = os_facts(sources.os_release(), kernel);
    facts.merge(cpu_facts(sources.cpu_identity(), kernel ? kernel->machine : "unknown"));
    facts["hw_model"] = "PC";
    facts["os_type"] = "linux";
    facts["cpu_cores"] = cpu_core_count(sources.cpu_topology());
    facts["mac_address"] = mac_address_text(choose_adapter(sources.adapters()));
    for (auto& [key, value] : facts) value = trim_space(value);
    return facts;
}

}  // namespace vostrel
