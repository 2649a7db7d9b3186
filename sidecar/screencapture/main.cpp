// screencapture: lets the user select a region of the screen and prints it, as the Base64 text
// of a PNG file on one line of standard output, for the client that started it.
//
//   screencapture -mode general   the screen freezes when the program starts; drag on it
//   screencapture -mode dynamic   the screen stays live; the region is read after the release
//
// Any other mode text is taken as "general". Escape or the right button cancels: nothing is
// printed and the exit code is 0. Without a display, or when the screen or the input cannot be
// had, a message goes to standard error and the exit code is 1. Standard error carries nothing
// else: the client reads any line there as the end of the capture.
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "band_view.hpp"
#include "display.hpp"
#include "frozen_view.hpp"
#include "output_line.hpp"
#include "png_encoder.hpp"
#include "screen_grab.hpp"
#include "selection.hpp"

namespace screencapture {
namespace {

enum class Mode { General, Dynamic };

Mode mode_from(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "-mode")
            return std::string_view(argv[i + 1]) == "dynamic" ? Mode::Dynamic : Mode::General;
    return Mode::General;
}

// What a capture leaves for the encoder: the selected pixels, in the memory the server wrote
// them to; nothing when the user cancelled. The overlay and the input grabs are gone by then.
using Captured = std::unique_ptr<ScreenPixels>;

Captured capture_frozen(Connection& c) {
    // Every monitor is read before anything of ours is on screen.
    auto frozen = std::make_unique<ScreenPixels>(c, c.bounds());
    frozen->black_outside_monitors();
    FrozenView view(c, *frozen);
    take_input(c, view.window());
    std::optional<Rect> selected = follow_drag(c, view);
    if (!selected) return nullptr;
    // The dimmed picture is of no more use: the selection's bright pixels take its place.
    view.picture(*selected, *frozen);
    return frozen;
}

Captured capture_live(Connection& c) {
    BandView view(c);
    take_input(c, view.input_window());
    std::optional<Rect> selected = follow_drag(c, view);
    if (!selected) return nullptr;
    view.withdraw();
    auto pixels = std::make_unique<ScreenPixels>(c, *selected);
    pixels->black_outside_monitors();
    return pixels;
}

void write_all(const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw Failure(std::string("cannot write the image: ") + std::strerror(errno));
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// The line goes out band by band as the PNG is encoded, so the client reads its start while the
// rest is compressed.
void write_line(const PixelRows& rows) {
    constexpr std::size_t batch = 1 << 16;  // the small pieces (chunk heads) go with the next
    Base64Encoder encoder;
    std::string text;
    try {
        encode_png(rows, [&](const std::uint8_t* data, std::size_t size) {
            encoder.add(data, size, text);
            if (text.size() >= batch) {
                write_all(text);
                text.clear();
            }
        });
    } catch (...) {
        // What was written must not reach the page as a picture: a byte that is not text
        // makes the client drop the line. (The write may fail as well; the message says why.)
        text.assign(1, '\xff');
        try {
            write_all(text);
        } catch (const Failure&) {
        }
        throw;
    }
    encoder.finish(text);
    text += '\n';
    write_all(text);
}

int run(int argc, char** argv) {
    Mode mode = mode_from(argc, argv);
    // The connection stays open while the picture is encoded: its shared memory holds the
    // pixels, which are encoded where they lie.
    Connection connection;
    Captured picture =
        mode == Mode::Dynamic ? capture_live(connection) : capture_frozen(connection);
    if (!picture) return 0;
    Image converted;  // only for a screen whose pixels are not in the usual layout
    write_line(picture->rows(converted));
    return 0;
}

}  // namespace
}  // namespace screencapture

int main(int argc, char** argv) {
    // A client that went away must make the write fail, not kill us silently mid-line.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return screencapture::run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screencapture: %s\n", e.what());
        return 1;
    }
}
