#include "src/utils/ocr/text_boxes.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <opencv2/imgproc.hpp>

namespace vostrel::ocr {

float TextBox::left() const {
    return std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
}
float TextBox::right() const {
    return std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
}
float TextBox::top() const {
    return std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
}
float TextBox::bottom() const {
    return std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
}

namespace {

// The corners of a rotated rectangle, clockwise from the one nearest the top left.
std::array<Point, 4> ordered_corners(const cv::RotatedRect& rect) {
    cv::Point2f p[4];
    rect.points(p);
    std::array<Point, 4> c;
    for (int i = 0; i < 4; ++i) c[i] = {p[i].x, p[i].y};
    std::sort(c.begin(), c.end(), [](Point a, Point b) { return a.x < b.x; });
    // The two leftmost, top first; the two rightmost, top first.
    if (c[0].y > c[1].y) std::swap(c[0], c[1]);
    if (c[2].y > c[3].y) std::swap(c[2], c[3]);
    return {c[0], c[2], c[3], c[1]};
}

// Mean probability inside the polygon, as the region's confidence.
float mean_inside(const cv::Mat& map, const std::vector<cv::Point>& contour) {
    const cv::Rect bounds = cv::boundingRect(contour) & cv::Rect(0, 0, map.cols, map.rows);
    if (bounds.empty()) return 0;
    cv::Mat mask = cv::Mat::zeros(bounds.size(), CV_8U);
    std::vector<cv::Point> shifted;
    for (const auto& p : contour) shifted.emplace_back(p.x - bounds.x, p.y - bounds.y);
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{shifted}, cv::Scalar(1));
    return static_cast<float>(cv::mean(map(bounds), mask)[0]);
}

}  // namespace

std::vector<TextBox> boxes_from_probability_map(const std::vector<float>& values, int width,
                                                int height, float scale_x, float scale_y,
                                                const DetectionSettings& settings) {
    std::vector<TextBox> boxes;
    if (width <= 0 || height <= 0 || values.size() < std::size_t(width) * height) return boxes;
    const cv::Mat map(height, width, CV_32F, const_cast<float*>(values.data()));
    cv::Mat text;
    cv::threshold(map, text, settings.threshold, 255, cv::THRESH_BINARY);
    text.convertTo(text, CV_8U);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(text, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    for (const auto& contour : contours) {
        if (int(boxes.size()) >= settings.max_boxes) break;
        const cv::RotatedRect rect = cv::minAreaRect(contour);
        if (std::min(rect.size.width, rect.size.height) < settings.min_side) continue;
        const float score = mean_inside(map, contour);
        if (score < settings.box_score) continue;
        // The map marks a shrunk core of each line; grow it back by the distance the detector
        // was trained with: area × ratio / perimeter, on every side.
        const float w = rect.size.width, h = rect.size.height;
        auto grow = [&](float ratio) {
            const float distance = w * h * ratio / (2 * (w + h));
            auto corners = ordered_corners(cv::RotatedRect(
                rect.center, cv::Size2f(w + 2 * distance, h + 2 * distance), rect.angle));
            for (auto& p : corners) {
                p.x = std::clamp(p.x * scale_x, 0.0f, width * scale_x);
                p.y = std::clamp(p.y * scale_y, 0.0f, height * scale_y);
            }
            return corners;
        };
        TextBox box;
        box.corners = grow(settings.unclip_ratio);
        box.score = score;
        const TextBox ink{grow(settings.ink_ratio)};
        box.ink_left = ink.left();
        box.ink_top = ink.top();
        box.ink_right = ink.right();
        box.ink_bottom = ink.bottom();
        boxes.push_back(box);
    }
    return boxes;
}

// --- Reading order ----------------------------------------------------------------------

namespace {

using Boxes = std::vector<TextBox>;

struct Span {
    float from, to;
};

// The groups of `boxes` separated by gaps of at least `min_gap` along one axis; the core of
// each box (its middle 60 %) counts, so boxes that touch at their grown edges still part.
std::vector<Boxes> split(const Boxes& boxes, bool across_x, float min_gap) {
    std::vector<std::pair<Span, const TextBox*>> spans;
    for (const auto& b : boxes) {
        const float from = across_x ? b.left() : b.top(), to = across_x ? b.right() : b.bottom();
        const float trim = (to - from) * (across_x ? 0.0f : 0.2f);
        spans.push_back({{from + trim, to - trim}, &b});
    }
    std::sort(spans.begin(), spans.end(),
              [](const auto& a, const auto& b) { return a.first.from < b.first.from; });
    std::vector<Boxes> groups;
    float reach = -1e9f;
    for (const auto& [span, box] : spans) {
        if (groups.empty() || span.from - reach >= min_gap) groups.emplace_back();
        groups.back().push_back(*box);
        reach = std::max(reach, span.to);
    }
    return groups;
}

float median_height(const Boxes& boxes) {
    std::vector<float> h;
    for (const auto& b : boxes) h.push_back(b.bottom() - b.top());
    std::nth_element(h.begin(), h.begin() + h.size() / 2, h.end());
    return h[h.size() / 2];
}

bool rows_overlap(const TextBox& a, const TextBox& b) {
    const float overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return overlap > 0.5f * std::min(a.bottom() - a.top(), b.bottom() - b.top());
}

// Boxes on one row of a grid: their middles at one height.
bool same_row(const TextBox& a, const TextBox& b, float line) {
    return std::abs((a.top() + a.bottom()) - (b.top() + b.bottom())) / 2 < 0.3f * line;
}

// Columns whose boxes sit on shared rows and are short, like table cells, form labels and
// buttons, rather than lines of running text.
bool cells_in_rows(const std::vector<Boxes>& columns, float line) {
    std::size_t aligned = 0, all = 0;
    std::vector<float> aspects;
    for (const auto& column : columns)  // a grid's column holds one cell a row
        for (std::size_t a = 0; a < column.size(); ++a)
            for (std::size_t b = a + 1; b < column.size(); ++b)
                if (same_row(column[a], column[b], line)) return false;
    for (std::size_t i = 0; i < columns.size(); ++i)
        for (const auto& box : columns[i]) {
            ++all;
            aspects.push_back((box.right() - box.left()) /
                              std::max(1.0f, box.bottom() - box.top()));
            bool partner = false;
            for (std::size_t j = 0; j < columns.size() && !partner; ++j)
                if (j != i)
                    partner = std::any_of(columns[j].begin(), columns[j].end(),
                                          [&](const TextBox& o) { return same_row(box, o, line); });
            aligned += partner;
        }
    std::nth_element(aspects.begin(), aspects.begin() + aspects.size() / 2, aspects.end());
    return aligned * 10 >= all * 7 && aspects[aspects.size() / 2] < 10;
}

// The white gaps between the columns of a band, as spans of x.
std::vector<Span> column_gaps(const std::vector<Boxes>& columns) {
    std::vector<Span> gaps;
    for (std::size_t i = 1; i < columns.size(); ++i) {
        float right = -1e9f, left = 1e9f;
        for (const auto& b : columns[i - 1]) right = std::max(right, b.right());
        for (const auto& b : columns[i]) left = std::min(left, b.left());
        gaps.push_back({right, left});
    }
    return gaps;
}

bool gaps_meet(const std::vector<Span>& a, const std::vector<Span>& b) {
    for (const auto& x : a)
        for (const auto& y : b)
            if (std::min(x.to, y.to) > std::max(x.from, y.from)) return true;
    return false;
}

void order_into(const Boxes& boxes, Boxes& out, int depth);

// Bands read top to bottom; consecutive bands parted into columns at the same place are one
// block, so that a page's columns are read whole even where their lines share baselines.
void order_bands(const std::vector<Boxes>& bands, Boxes& out, int depth) {
    std::vector<Boxes> blocks;
    std::vector<Span> previous;
    for (const auto& band : bands) {
        const auto columns = split(band, true, median_height(band) * 0.8f);
        auto gaps = column_gaps(columns);
        if (!blocks.empty() && !gaps.empty() && gaps_meet(previous, gaps))
            blocks.back().insert(blocks.back().end(), band.begin(), band.end());
        else
            blocks.push_back(band);
        previous = std::move(gaps);
    }
    if (blocks.size() == 1) blocks = bands;  // nothing to gain: keep the rows
    for (const auto& block : blocks) order_into(block, out, depth + 1);
}

void order_into(const Boxes& boxes, Boxes& out, int depth) {
    if (boxes.size() <= 1 || depth > 32) {
        out.insert(out.end(), boxes.begin(), boxes.end());
        return;
    }
    const float line = median_height(boxes);
    const auto columns = split(boxes, true, line * 0.8f);
    const auto rows = split(boxes, false, 0.0f);
    if (columns.size() > 1) {
        if (rows.size() > 1 && cells_in_rows(columns, line)) {
            for (const auto& row : rows) order_into(row, out, depth + 1);  // a grid, by rows
        } else {
            for (const auto& column : columns) order_into(column, out, depth + 1);
        }
        return;
    }
    if (rows.size() > 1) {
        order_bands(rows, out, depth);
        return;
    }
    // One block that no gap divides: top to bottom, then left to right.
    Boxes sorted = boxes;
    std::sort(sorted.begin(), sorted.end(), [](const TextBox& a, const TextBox& b) {
        return rows_overlap(a, b) ? a.left() < b.left() : a.top() < b.top();
    });
    out.insert(out.end(), sorted.begin(), sorted.end());
}

}  // namespace

std::vector<TextBox> reading_order(std::vector<TextBox> boxes) {
    Boxes out;
    out.reserve(boxes.size());
    order_into(boxes, out, 0);
    return out;
}

}  // namespace vostrel::ocr
