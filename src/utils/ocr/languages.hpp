#pragma once
// The recognition languages the pages ask for ("zh-Hans,zh-Hant,en-US", "fr-FR", ...) as the
// language data of the local recogniser, and where that data lives.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace vostrel::ocr {

// "zh-Hans,zh-Hant,en-US" → {"chi_sim", "chi_tra", "eng"}, in the order given, each once.
// Entries may carry blanks around them; an unknown or empty list is an error naming it.
shell::Result<std::vector<std::string>> recogniser_languages(std::string_view lang);

// "chi_sim+chi_tra+eng".
std::string join_languages(const std::vector<std::string>& languages);

// The Debian package that installs a language's data: "chi_sim" → "tesseract-ocr-chi-sim".
std::string language_package(std::string_view language);

// The folder the language data is read from: $TESSDATA_PREFIX when set, else Debian's.
std::filesystem::path default_data_folder();

// An error naming the first language whose data file is missing from `folder`, and the
// package that brings it.
shell::Result<void> check_language_data(const std::filesystem::path& folder,
                                        const std::vector<std::string>& languages);

}  // namespace vostrel::ocr
