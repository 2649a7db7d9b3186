#include "src/utils/files/data_url.hpp"

#include <string_view>

#include "src/utils/files/base64.hpp"
#include "src/utils/sniff/mime_sniff.hpp"

namespace vostrel::files {

std::string to_data_url(std::string bytes) {
    const std::string_view mime = sniff::sniff_mime(bytes);
    std::string url;
    url.reserve(5 + mime.size() + 8 + base64_encoded_length(bytes.size()));
    url.append("data:").append(mime).append(";base64,");
    base64_append(url, bytes);
    std::string().swap(bytes);
    return url;
}

}  // namespace vostrel::files
