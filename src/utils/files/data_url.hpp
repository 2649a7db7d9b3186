#pragma once
// File bytes as a data URL: "data:" + the sniffed MIME type + ";base64," + standard Base64.
#include <string>

namespace vostrel::files {

// Consumes the bytes: a large file is never held twice beside its encoding.
std::string to_data_url(std::string bytes);

}  // namespace vostrel::files
