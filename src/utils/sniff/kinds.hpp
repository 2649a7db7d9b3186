#pragma once
// The groups of file kinds the sniffer tries, each answering a MIME type or an empty view.
#include <string_view>

namespace vostrel::sniff {

std::string_view match_program(std::string_view bytes);
std::string_view match_ebook(std::string_view bytes);
std::string_view match_image(std::string_view bytes);
std::string_view match_video(std::string_view bytes);
std::string_view match_audio(std::string_view bytes);
std::string_view match_font(std::string_view bytes);
std::string_view match_document(std::string_view bytes);
std::string_view match_archive(std::string_view bytes);
std::string_view match_text(std::string_view bytes);

// `bytes` holds `signature` at `offset`.
inline bool has_at(std::string_view bytes, std::size_t offset, std::string_view signature) {
    return bytes.size() >= offset + signature.size() &&
           bytes.substr(offset, signature.size()) == signature;
}

// The major brand of an ISO base media file ("ftyp" box first), or empty.
inline std::string_view ftyp_brand(std::string_view bytes) {
    if (!has_at(bytes, 4, "ftyp") || bytes.size() < 12) return {};
    return bytes.substr(8, 4);
}

}  // namespace vostrel::sniff
