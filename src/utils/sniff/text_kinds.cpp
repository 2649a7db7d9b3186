// The text kinds: SVG, HTML and XML documents, and scripts. These come last in the sniffing
// order, so any binary signature wins over them.
#include <array>
#include <cctype>

#include "src/utils/sniff/kinds.hpp"
#include "src/utils/sniff/mime_sniff.hpp"

namespace vostrel::sniff {
namespace {

bool is_html_space(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool is_xml_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view skip(std::string_view s, bool (*space)(char)) {
    std::size_t i = 0;
    while (i < s.size() && space(s[i])) ++i;
    return s.substr(i);
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool is_html(std::string_view s) {
    static constexpr std::array<std::string_view, 17> tags = {"<!DOCTYPE HTML",
                                                              "<HTML",
                                                              "<HEAD",
                                                              "<SCRIPT",
                                                              "<IFRAME",
                                                              "<H1",
                                                              "<DIV",
                                                              "<FONT",
                                                              "<TABLE",
                                                              "<A",
                                                              "<STYLE",
                                                              "<TITLE",
                                                              "<B",
                                                              "<BODY",
                                                              "<BR",
                                                              "<P",
                                                              "<!--"};
    s = skip(s, is_html_space);
    for (auto tag : tags) {
        if (!starts_with_nocase(s, tag) || s.size() == tag.size()) continue;
        const char next = s[tag.size()];
        if (next == '>' || next == ' ') return true;
    }
    return false;
}

bool is_xml(std::string_view s) {
    return starts_with_nocase(skip(s, is_html_space), "<?xml");
}

// Skips a DOCTYPE with its internal subset ("[...]"), quoted parts included.
std::size_t doctype_end(std::string_view s) {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 9; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool looks_like_svg(std::string_view s) {
    if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    for (;;) {
        s = skip(s, is_xml_space);
        std::size_t end;
        if (s.starts_with("<?")) {
            end = s.find("?>");
            if (end != std::string_view::npos) end += 2;
        } else if (s.starts_with("<!--")) {
            end = s.find("-->", 4);
            if (end != std::string_view::npos) end += 3;
        } else if (s.starts_with("<!DOCTYPE")) {
            end = doctype_end(s);
        } else {
            break;
        }
        if (end == std::string_view::npos) return false;
        s.remove_prefix(end);
    }
    if (!s.starts_with("<svg") || s.size() == 4) return false;
    const char next = s[4];
    return is_xml_space(next) || next == '>' || next == '/';
}

std::string_view match_text(std::string_view s) {
    if (looks_like_svg(s)) return "image/svg+xml";
    if (is_html(s)) return "text/html";
    if (is_xml(s)) return "text/xml";
    if (s.starts_with("#!")) return "text/x-shellscript";
    return {};
}

}  // namespace vostrel::sniff
