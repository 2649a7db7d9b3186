#pragma once
// Test images drawn by ImageMagick: lines of text at known places on a white page, with the
// ink box of each line measured by rendering it alone on the same page.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/utils/files/data_url.hpp"
#include "tests/cpp/files/temp_folder.hpp"

namespace vostrel::testing {

inline const char* latin_font = "DejaVu-Sans";
inline const char* cjk_font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct TextLine {
    std::string text;
    int x, baseline;
    std::string font = latin_font;
    int points = 30;
};

struct InkBox {
    int left, top, width, height;
};

inline std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string run_output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run: " + command);
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    if (::pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
    return out;
}

inline std::string annotate(const TextLine& line) {
    return " -font " + shell_quote(line.font) + " -pointsize " + std::to_string(line.points) +
           " -annotate +" + std::to_string(line.x) + "+" + std::to_string(line.baseline) + " " +
           shell_quote(line.text);
}

// Renders `lines` on a `width` × `height` white page as PNG; answers the file's path.
inline std::string render_png(const TempFolder& folder, const std::string& name, int width,
                              int height, const std::vector<TextLine>& lines) {
    std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                          " xc:white -fill black";
    for (const auto& line : lines) command += annotate(line);
    const auto path = folder.file(name);
    run_output(command + " " + shell_quote(path));
    return path;
}

// Where the ink of one line falls on the page.
inline InkBox ink_box(int width, int height, const TextLine& line) {
    const auto geometry =
        run_output("convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                   " xc:white -fill black" + annotate(line) + " -format %@ info:");
    InkBox box{};
    char x = 0;
    std::istringstream in(geometry);
    in >> box.width >> x >> box.height >> box.left >> box.top;
    return box;
}

inline std::string file_data_url(const std::string& path) {
    return files::to_data_url(read_bytes(path));
}

}  // namespace vostrel::testing
