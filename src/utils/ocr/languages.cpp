#include "src/utils/ocr/languages.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace vostrel::ocr {
namespace {

struct LanguageTag {
    std::string_view tag;       // the page's language tag, compared whole but in any case
    std::string_view language;  // the recogniser's language data
};

// The languages the settings page offers, and the common spellings of the same languages.
constexpr std::array<LanguageTag, 21> tags{{
    {"zh-Hans", "chi_sim"}, {"zh-CN", "chi_sim"}, {"zh-SG", "chi_sim"}, {"zh", "chi_sim"},
    {"zh-Hant", "chi_tra"}, {"zh-TW", "chi_tra"}, {"zh-HK", "chi_tra"}, {"en-US", "eng"},
    {"en-GB", "eng"},       {"en", "eng"},        {"fr-FR", "fra"},     {"fr", "fra"},
    {"de-DE", "deu"},       {"de", "deu"},        {"it-IT", "ita"},     {"it", "ita"},
    {"es-ES", "spa"},       {"es", "spa"},        {"pt-BR", "por"},     {"pt-PT", "por"},
    {"pt", "por"},
}};

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Language tags are case-insensitive ("zh-hans" and "EN-us" name the same languages).
bool same_tag(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

shell::Result<std::vector<std::string>> recogniser_languages(std::string_view lang) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= lang.size()) {
        auto end = lang.find(',', start);
        if (end == std::string_view::npos) end = lang.size();
        const auto entry = trim(lang.substr(start, end - start));
        start = end + 1;
        if (entry.empty()) continue;
        auto it = std::find_if(tags.begin(), tags.end(),
                               [&](const LanguageTag& t) { return same_tag(t.tag, entry); });
        if (it == tags.end())
            return shell::make_error("unsupported recognition language: " + std::string(entry));
        if (std::find(out.begin(), out.end(), it->language) == out.end())
            out.emplace_back(it->language);
    }
    if (out.empty())
        return shell::make_error("no recognition language given: \"" + std::string(lang) + "\"");
    return out;
}

std::string join_languages(const std::vector<std::string>& languages) {
    std::string out;
    for (const auto& l : languages) out += (out.empty() ? "" : "+") + l;
    return out;
}

std::string language_package(std::string_view language) {
    std::string name(language);
    std::replace(name.begin(), name.end(), '_', '-');
    return "tesseract-ocr-" + name;
}

std::filesystem::path default_data_folder() {
    const char* prefix = std::getenv("TESSDATA_PREFIX");
    if (prefix && *prefix) return prefix;
    return "/usr/share/tesseract-ocr/5/tessdata";
}

shell::Result<void> check_language_data(const std::filesystem::path& folder,
                                        const std::vector<std::string>& languages) {
    for (const auto& language : languages) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(folder / (language + ".traineddata"), error))
            return shell::make_error("the offline recognition data for " + language +
                                     " is not installed: install the Debian package " +
                                     language_package(language));
    }
    return {};
}

}  // namespace vostrel::ocr
