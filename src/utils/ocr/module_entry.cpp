#include "src/utils/ocr/module_entry.hpp"

#include <exception>
#include <string>
#include <string_view>

#include "src/utils/ocr/recogniser.hpp"

extern "C" __attribute__((visibility("default"))) int vostrel_ocr_recognise(
    const char* lang, std::size_t lang_length, const char* data_url, std::size_t data_url_length,
    vostrel_ocr_writer write, void* context) {
    // Nothing may leave the module as an exception: the caller is another binary.
    try {
        auto answer = vostrel::ocr::Recogniser::shared().recognise(
            std::string_view(lang, lang_length), std::string_view(data_url, data_url_length));
        const std::string& text = answer ? answer.value() : answer.error();
        write(context, text.data(), text.size());
        return answer ? 1 : 0;
    } catch (const std::exception& e) {
        const std::string text = std::string("offline recognition failed: ") + e.what();
        write(context, text.data(), text.size());
    } catch (...) {
        const std::string text = "offline recognition failed";
        write(context, text.data(), text.size());
    }
    return 0;
}
