#pragma once
// The MIME type of file content, judged from its leading bytes only (never from a name).
// An ordered list of kinds is tried, programs first, then e-books, images, video, audio,
// fonts, documents, archives and text; the first match wins, and content that matches
// nothing is "application/octet-stream".
#include <string_view>

namespace vostrel::sniff {

inline constexpr std::string_view unknown_mime = "application/octet-stream";

std::string_view sniff_mime(std::string_view bytes);

// True for SVG content: after an optional UTF-8 byte-order mark, white space, an XML
// declaration or other processing instructions, comments and a DOCTYPE, the root element is
// "<svg". Exposed for the sniffer's tests.
bool looks_like_svg(std::string_view bytes);

}  // namespace vostrel::sniff
