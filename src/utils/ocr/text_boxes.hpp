#pragma once
// The geometry of the neural text engine: the text boxes found in the detector's probability
// map, and the order a person reads them in.
#include <array>
#include <vector>

namespace vostrel::ocr {

struct Point {
    float x = 0, y = 0;
};

// A detected text line: its four corners clockwise from the top left, in image pixels, grown
// with room around the letters for reading it; and the upright bounds of its ink, for the
// answer.
struct TextBox {
    std::array<Point, 4> corners;
    float score = 0;
    float ink_left = 0, ink_top = 0, ink_right = 0, ink_bottom = 0;
    float left() const;
    float right() const;
    float top() const;
    float bottom() const;
};

struct DetectionSettings {
    float threshold = 0.3f;     // a pixel is text above this probability
    float box_score = 0.6f;     // a region is kept when its mean probability reaches this
    float unclip_ratio = 2.0f;  // how far a region is grown for reading: the ink and room around
    float ink_ratio = 1.5f;     // how far it is grown to the extent of its ink
    int min_side = 3;           // smaller regions are specks
    int max_boxes = 1000;
};

// The boxes of a `width` × `height` probability map (row-major), scaled by `scale_x` and
// `scale_y` to image pixels.
std::vector<TextBox> boxes_from_probability_map(const std::vector<float>& map, int width,
                                                int height, float scale_x, float scale_y,
                                                const DetectionSettings& settings = {});

// `boxes` in reading order: the page is cut at its widest white gaps, columns and sidebars
// are read one after the other, and rows whose cells line up (tables, forms, button rows) are
// read row by row, left to right.
std::vector<TextBox> reading_order(std::vector<TextBox> boxes);

}  // namespace vostrel::ocr
