// Published signatures of binary formats. Most are a fixed byte string at a fixed offset; the
// few that need a look further in (Canon raw inside TIFF, brands of ISO media files, the entries
// of an office archive) have small functions of their own.
#include <array>
#include <initializer_list>

#include "src/utils/sniff/kinds.hpp"

namespace vostrel::sniff {
namespace {

using namespace std::string_view_literals;

struct Signature {
    std::size_t offset;
    std::string_view bytes;
    std::string_view mime;
};

template <std::size_t N>
std::string_view first_match(std::string_view bytes, const std::array<Signature, N>& table) {
    for (const auto& s : table)
        if (has_at(bytes, s.offset, s.bytes)) return s.mime;
    return {};
}

bool is_canon_raw(std::string_view b) {
    return b.size() >= 10 && (has_at(b, 0, "II*\0"sv) || has_at(b, 0, "MM\0*"sv)) &&
           has_at(b, 8, "CR");
}

bool is_tiff(std::string_view b) {
    return b.size() >= 10 && (has_at(b, 0, "II*\0"sv) || has_at(b, 0, "MM\0*"sv)) &&
           !is_canon_raw(b);
}

std::string_view brand_in(std::string_view brand, std::initializer_list<std::string_view> brands,
                          std::string_view mime) {
    for (auto b : brands)
        if (brand == b) return mime;
    return {};
}

bool is_mach_o(std::string_view b) {
    return has_at(b, 0, "\xFE\xED\xFA\xCE") || has_at(b, 0, "\xFE\xED\xFA\xCF") ||
           has_at(b, 0, "\xCE\xFA\xED\xFE") || has_at(b, 0, "\xCF\xFA\xED\xFE");
}

// A zip archive whose first entries name the parts of an office document.
std::string_view office_archive(std::string_view b) {
    if (!has_at(b, 0, "PK\x03\x04")) return {};
    const auto head = b.substr(0, 8192);
    if (head.find("word/") != std::string_view::npos)
        return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    if (head.find("xl/") != std::string_view::npos)
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (head.find("ppt/") != std::string_view::npos)
        return "application/vnd.openxmlformats-officedocument.presentationml.presentation";
    if (has_at(b, 30, "mimetypeapplication/vnd.oasis.opendocument.text"))
        return "application/vnd.oasis.opendocument.text";
    if (has_at(b, 30, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet"))
        return "application/vnd.oasis.opendocument.spreadsheet";
    if (has_at(b, 30, "mimetypeapplication/vnd.oasis.opendocument.presentation"))
        return "application/vnd.oasis.opendocument.presentation";
    return {};
}

}  // namespace

std::string_view match_program(std::string_view b) {
    static constexpr std::array<Signature, 7> table{{
        {0, "\0asm"sv, "application/wasm"},
        {0,
         "\x7F"
         "ELF",
         "application/x-executable"},
        {0, "MZ", "application/vnd.microsoft.portable-executable"},
        {0, "\xCA\xFE\xBA\xBE", "application/java"},
        {0, "dex\n", "application/vnd.android.dex"},
        {0, "dey\n", "application/vnd.android.dey"},
        {0, "\x30\x82", "application/x-x509-ca-cert"},
    }};
    if (auto m = first_match(b, table); !m.empty()) return m;
    if (is_mach_o(b)) return "application/x-mach-binary";
    return {};
}

std::string_view match_ebook(std::string_view b) {
    if (has_at(b, 0, "PK\x03\x04") && has_at(b, 30, "mimetypeapplication/epub+zip"))
        return "application/epub+zip";
    if (has_at(b, 60, "BOOKMOBI")) return "application/x-mobipocket-ebook";
    return {};
}

std::string_view match_image(std::string_view b) {
    if (has_at(b, 0, "\xFF\xD8\xFF")) return "image/jpeg";
    if (has_at(b, 0, "\0\0\0\x0CjP  \r\n\x87\n"sv)) return "image/jp2";
    if (has_at(b, 0, "\x89PNG")) return "image/png";
    if (has_at(b, 0, "GIF")) return "image/gif";
    if (b.size() >= 12 && has_at(b, 8, "WEBP")) return "image/webp";
    if (is_canon_raw(b)) return "image/x-canon-cr2";
    if (is_tiff(b)) return "image/tiff";
    if (has_at(b, 0, "BM")) return "image/bmp";
    if (has_at(b, 0, "II\xBC")) return "image/vnd.ms-photo";
    if (has_at(b, 0, "8BPS")) return "image/vnd.adobe.photoshop";
    if (has_at(b, 0, "\0\0\x01\0"sv)) return "image/vnd.microsoft.icon";
    const auto brand = ftyp_brand(b);
    if (auto m = brand_in(brand, {"heic", "heix", "hevc", "hevx", "mif1", "msf1"}, "image/heif");
        !m.empty())
        return m;
    return brand_in(brand, {"avif", "avis"}, "image/avif");
}

std::string_view match_video(std::string_view b) {
    const auto brand = ftyp_brand(b);
    if (auto m = brand_in(brand, {"M4V ", "M4VH", "M4VP"}, "video/x-m4v"); !m.empty()) return m;
    if (auto m = brand_in(brand, {"qt  "}, "video/quicktime"); !m.empty()) return m;
    if (auto m = brand_in(brand, {"3gp4", "3gp5", "3gp6", "3g2a"}, "video/3gpp"); !m.empty())
        return m;
    if (auto m = brand_in(
            brand, {"avc1", "dash", "iso2", "iso3", "iso4", "iso5", "iso6", "isom", "mmp4", "mp41",
                    "mp42", "mp4v", "mp71", "MSNV", "NDAS", "NDSC", "NSDC", "NSDH", "NDSM", "NDSP",
                    "NDSS", "NDXC", "NDXH", "NDXM", "NDXP", "NDXS", "F4V ", "F4P "},
            "video/mp4");
        !m.empty())
        return m;
    if (has_at(b, 0, "\x1A\x45\xDF\xA3")) {
        const auto head = b.substr(0, 64);
        if (head.find("webm") != std::string_view::npos) return "video/webm";
        if (head.find("matroska") != std::string_view::npos) return "video/x-matroska";
    }
    static constexpr std::array<Signature, 4> table{{
        {0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11", "video/x-ms-wmv"},
        {0, "\0\0\x01\xBA"sv, "video/mpeg"},
        {0, "\0\0\x01\xB3"sv, "video/mpeg"},
        {0, "FLV\x01", "video/x-flv"},
    }};
    if (has_at(b, 0, "RIFF") && has_at(b, 8, "AVI ")) return "video/x-msvideo";
    return first_match(b, table);
}

std::string_view match_audio(std::string_view b) {
    if (auto m = brand_in(ftyp_brand(b), {"M4A ", "M4B ", "F4A ", "F4B "}, "audio/mp4"); !m.empty())
        return m;
    if (has_at(b, 0, "RIFF") && has_at(b, 8, "WAVE")) return "audio/x-wav";
    if (has_at(b, 0, "FORM") && has_at(b, 8, "AIFF")) return "audio/x-aiff";
    static constexpr std::array<Signature, 10> table{{
        {0, "MThd", "audio/midi"},
        {0, "ID3", "audio/mpeg"},
        {0, "\xFF\xFB", "audio/mpeg"},
        {0, "\xFF\xF3", "audio/mpeg"},
        {0, "\xFF\xF2", "audio/mpeg"},
        {0, "OggS", "audio/ogg"},
        {0, "fLaC", "audio/x-flac"},
        {0, "#!AMR\n", "audio/amr"},
        {0, "\xFF\xF1", "audio/aac"},
        {0, "\xFF\xF9", "audio/aac"},
    }};
    return first_match(b, table);
}

std::string_view match_font(std::string_view b) {
    static constexpr std::array<Signature, 4> table{{
        {0, "wOFF", "application/font-woff"},
        {0, "wOF2", "application/font-woff"},
        {0, "\0\x01\0\0\0"sv, "application/font-sfnt"},
        {0, "OTTO\0"sv, "application/font-sfnt"},
    }};
    return first_match(b, table);
}

std::string_view match_document(std::string_view b) {
    if (has_at(b, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return "application/msword";
    if (has_at(b, 0, "{\\rtf")) return "application/rtf";
    return office_archive(b);
}

std::string_view match_archive(std::string_view b) {
    static constexpr std::array<Signature, 24> table{{
        {0, "PK\x03\x04", "application/zip"},
        {0, "PK\x05\x06", "application/zip"},
        {0, "PK\x07\x08", "application/zip"},
        {257, "ustar", "application/x-tar"},
        {0, "Rar!\x1A\x07", "application/vnd.rar"},
        {0, "\x1F\x8B\x08", "application/gzip"},
        {0, "BZh", "application/x-bzip2"},
        {0, "7z\xBC\xAF\x27\x1C", "application/x-7z-compressed"},
        {0,
         "\xFD"
         "7zXZ\0"sv,
         "application/x-xz"},
        {0, "%PDF", "application/pdf"},
        {0, "FWS", "application/x-shockwave-flash"},
        {0, "CWS", "application/x-shockwave-flash"},
        {0, "%!", "application/postscript"},
        {0, "SQLite format 3\0"sv, "application/vnd.sqlite3"},
        {0, "NES\x1A", "application/x-nintendo-nes-rom"},
        {0, "Cr24", "application/x-google-chrome-extension"},
        {0, "MSCF", "application/vnd.ms-cab-compressed"},
        {0, "!<arch>\ndebian", "application/vnd.debian.binary-package"},
        {0, "!<arch>", "application/x-unix-archive"},
        {0, "\x1F\xA0", "application/x-compress"},
        {0, "\x1F\x9D", "application/x-compress"},
        {0, "LZIP", "application/x-lzip"},
        {0, "\xED\xAB\xEE\xDB", "application/x-rpm"},
        {0, "\x28\xB5\x2F\xFD", "application/zstd"},
    }};
    return first_match(b, table);
}

}  // namespace vostrel::sniff
