#include "shell/core/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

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
