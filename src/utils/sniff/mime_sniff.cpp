#include "src/utils/sniff/mime_sniff.hpp"

#include <array>

#include "src/utils/sniff/kinds.hpp"

namespace vostrel::sniff {

std::string_view sniff_mime(std::string_view bytes) {
    using Matcher = std::string_view (*)(std::string_view);
    static constexpr std::array<Matcher, 9> order = {match_program,  match_ebook,   match_image,
                                                     match_video,    match_audio,   match_font,
                                                     match_document, match_archive, match_text};
    for (Matcher match : order)
        if (auto mime = match(bytes); !mime.empty()) return mime;
    return unknown_mime;
}

}  // namespace vostrel::sniff
