#pragma once
// The client's side of the offline recogniser: the module that holds it (see
// src/utils/ocr/module_entry.hpp) is loaded on the first request and stays loaded.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "src/utils/ocr/module_entry.hpp"

namespace vostrel::offline {

using Entry = decltype(&vostrel_ocr_recognise);

// The entry of the module at `path`, which stays loaded; an error says which file and why.
shell::Result<Entry> load_module(const std::filesystem::path& path);

// Runs the module's entry: the answer's text, or the error it wrote.
shell::Result<std::string> recognise_with(Entry entry, std::string_view lang,
                                          std::string_view data_url);

// The answer of `local_ocr` as JSON text, read by the module in lib/libvostrel-ocr.so beside
// the running executable (every layout has it there), loaded by the first call.
shell::Result<std::string> recognise(std::string_view lang, std::string_view data_url);

}  // namespace vostrel::offline
