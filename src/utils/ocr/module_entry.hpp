#pragma once
// The one entry of the offline recogniser's module (lib/libvostrel-ocr.so beside the client).
// The module holds the recogniser with Tesseract, Leptonica and OpenCV; the client loads it on
// its first offline request, so a client that never reads offline maps none of them and
// starts without their loading and set-up. A plain C signature: the client finds it by name.
#include <cstddef>

extern "C" {

// Receives the answer's text, or the error's; the text lives only during the call.
using vostrel_ocr_writer = void (*)(void* context, const char* text, std::size_t length);

// Reads the picture of a data URL in the languages `lang` (as `local_ocr` receives them) and
// writes the answer's JSON text through `write`: 1. Or writes why it could not: 0.
int vostrel_ocr_recognise(const char* lang, std::size_t lang_length, const char* data_url,
                          std::size_t data_url_length, vostrel_ocr_writer write, void* context);
}

namespace vostrel::ocr {
inline constexpr const char* module_entry_name = "vostrel_ocr_recognise";
}
