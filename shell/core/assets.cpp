#include "shell/core/assets.hpp"

#include <brotli/decode.h>
#include <sodium.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <regex>

namespace shell {

const AssetEntry* find_asset(const AssetTable& table, std::string_view request_path) {
    const auto cut = request_path.find_first_of("?#");
    if (cut != std::string_view::npos) request_path = request_path.substr(0, cut);
    if (request_path.empty() || request_path == "/") request_path = "/index.html";
    const AssetEntry* index = nullptr;
    for (std::size_t i = 0; i < table.count; ++i) {
        const AssetEntry& entry = table.entries[i];
        if (request_path == entry.path) return &entry;
        if (std::strcmp(entry.path, "/index.html") == 0) index = &entry;
    }
    return index;
}

std::optional<std::string> asset_bytes(const AssetTable& table, const AssetEntry& entry) {
    std::string out(entry.raw_size, '\0');
    std::size_t decoded = entry.raw_size;
    if (entry.raw_size == 0) return out;
    const auto result = BrotliDecoderDecompress(entry.size, table.blob + entry.offset, &decoded,
                                                reinterpret_cast<std::uint8_t*>(out.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.raw_size) return std::nullopt;
    return out;
}

void release_compressed_pages(const AssetTable& table, const AssetEntry& entry) {
    // Only the pages wholly inside the entry: its neighbours may be in use.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(table.blob + entry.offset);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + entry.size) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

const char* mime_type_for(std::string_view name) {
    static constexpr std::pair<std::string_view, const char*> table[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".wasm", "application/wasm"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".bmp", "image/bmp"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".eot", "application/vnd.ms-fontobject"},
        {".txt", "text/plain; charset=utf-8"},
        {".pdf", "application/pdf"},
    };
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        std::string ext(name.substr(dot));
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& [suffix, mime] : table) {
            if (ext == suffix) return mime;
        }
    }
    return "application/octet-stream";
}

std::vector<std::string> inline_script_hashes(std::string_view html_view) {
    const std::string html(html_view);
    // Tag names are case-insensitive in HTML, and only a real src attribute (not data-src)
    // makes a script external.
    static const std::regex open(R"(<script\b([^>]*)>)", std::regex::icase);
    static const std::regex close(R"(</script)", std::regex::icase);
    static const std::regex src(R"((^|\s)src\s*=)", std::regex::icase);
    std::vector<std::string> hashes;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), open);
         it != std::sregex_iterator(); ++it) {
        if (std::regex_search((*it)[1].str(), src)) continue;
        const auto start = html.begin() + it->position() + it->length();
        std::smatch end;
        if (!std::regex_search(start, html.end(), end, close)) continue;
        const std::string script(start, end[0].first);
        unsigned char digest[crypto_hash_sha256_BYTES];
        crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(script.data()),
                           script.size());
        char text[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES,
                                            sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(text, sizeof text, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
        hashes.push_back("'sha256-" + std::string(text) + "'");
    }
    return hashes;
}

std::string content_security_policy(std::string_view extra_script_sources) {
    std::string policy = "script-src 'unsafe-eval' 'self' blob:";
    if (!extra_script_sources.empty()) {
        policy += ' ';
        policy += extra_script_sources;
    }
    policy +=
        "; img-src 'self' data: https:; default-src blob: data: filesystem: app: "
        "'unsafe-eval' 'unsafe-inline' 'self'";
    return policy;
}

}  // namespace shell
