#include "src/utils/offline/offline_recogniser.hpp"

#include <dlfcn.h>

#include "src/utils/companion/spawn.hpp"

namespace vostrel::offline {
namespace {

void append(void* context, const char* text, std::size_t length) {
    static_cast<std::string*>(context)->append(text, length);
}

}  // namespace

shell::Result<Entry> load_module(const std::filesystem::path& path) {
    // Never closed: the recogniser keeps its engines for the process's life.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return shell::make_error("the offline recogniser cannot be loaded from " + path.string() +
                                 ": " + (why ? why : "unknown error"));
    }
    auto entry = reinterpret_cast<Entry>(dlsym(handle, ocr::module_entry_name));
    if (!entry)
        return shell::make_error("the offline recogniser " + path.string() + " has no entry " +
                                 ocr::module_entry_name);
    return entry;
}

shell::Result<std::string> recognise_with(Entry entry, std::string_view lang,
                                          std::string_view data_url) {
    std::string text;
    if (!entry(lang.data(), lang.size(), data_url.data(), data_url.size(), append, &text))
        return shell::make_error(std::move(text));
    return text;
}

shell::Result<std::string> recognise(std::string_view lang, std::string_view data_url) {
    static const shell::Result<Entry> entry = [] {
        auto path = companion::beside_executable("lib/libvostrel-ocr.so");
        return path ? load_module(path.value())
                    : shell::Result<Entry>(shell::make_error(path.error()));
    }();
    if (!entry) return shell::make_error(entry.error());
    return recognise_with(entry.value(), lang, data_url);
}

}  // namespace vostrel::offline
