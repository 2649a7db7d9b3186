#pragma once
// The embedded web content: a table of Brotli-compressed files generated at build time from
// the web build, and the content security policy computed from it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct AssetEntry {
    const char* path;  // "/index.html", "/static/js/main-1a2b.js", ...
    const char* mime;
    std::size_t offset;  // into the blob
    std::size_t size;    // compressed bytes
    std::size_t raw_size;
};

struct AssetTable {
    const AssetEntry* entries;
    std::size_t count;
    const unsigned char* blob;
    const char* content_security_policy;
};

// Defined by the generated table (library vostrel_embedded).
const AssetTable& embedded_assets();

// The entry for a request path; an unknown path (a route of the history-mode router) gets
// "/index.html". A query or fragment is ignored.
const AssetEntry* find_asset(const AssetTable& table, std::string_view request_path);

// The entry's bytes, decompressed; nullopt when the blob is damaged.
std::optional<std::string> asset_bytes(const AssetTable& table, const AssetEntry& entry);

// Hands back the resident pages of the entry's compressed bytes once they are read: each
// request reads them again, from the system's file cache. Only for a table whose blob is a
// read-only mapping of a file, as the embedded table is (part of the executable): pages of
// writable memory would read back as zeros.
void release_compressed_pages(const AssetTable& table, const AssetEntry& entry);

// The MIME type for a file name, by extension.
const char* mime_type_for(std::string_view file_name);

// The policy sources ('sha256-<Base64>') of the inline scripts of one HTML text: every
// <script> element without a src attribute, its text exactly as written.
std::vector<std::string> inline_script_hashes(std::string_view html);

// The fixed policy with the given extra script sources (the hashes of inline code).
std::string content_security_policy(std::string_view extra_script_sources);

}  // namespace shell
