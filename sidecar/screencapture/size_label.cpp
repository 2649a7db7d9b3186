#include "size_label.hpp"

#include <algorithm>

namespace screencapture {

namespace {
constexpr int padding = 4;
constexpr int gap = 4;
}  // namespace

SizeLabel::SizeLabel(Connection& c) : m_connection(c) {
    Display* d = c.display();
    // On a high-resolution monitor the 13-pixel "fixed" is hard to read: a larger face of the
    // same family first, where the server has one. "fixed" itself is built into every X
    // server, so the tag shows even without font packages.
    int tallest = 0;
    for (const Rect& m : c.monitors()) tallest = std::max(tallest, m.height);
    if (tallest >= 1800)
        m_font = XLoadQueryFont(d, "-misc-fixed-bold-r-normal--18-*-*-*-*-*-iso8859-1");
    if (!m_font) m_font = XLoadQueryFont(d, "fixed");
    m_ink = WhitePixel(d, c.screen());
    m_paper = BlackPixel(d, c.screen());
    m_gc = XCreateGC(d, c.root(), 0, nullptr);
    if (m_font) XSetFont(d, m_gc, m_font->fid);
}

SizeLabel::~SizeLabel() {
    Display* d = m_connection.display();
    XFreeGC(d, m_gc);
    if (m_font) XFreeFont(d, m_font);
}

std::string SizeLabel::text_for(const Rect& selection) {
    return std::to_string(selection.width) + " x " + std::to_string(selection.height);
}

Rect SizeLabel::place(const Rect& selection) const {
    if (!m_font || selection.empty()) return Rect{};
    std::string text = text_for(selection);
    int width = XTextWidth(m_font, text.data(), static_cast<int>(text.size())) + 2 * padding;
    int height = m_font->ascent + m_font->descent + 2 * padding;
    Rect monitor = m_connection.monitor_at(selection.x, selection.y);
    int y = selection.y - gap - height;
    if (y < monitor.y) y = selection.bottom() + gap;
    if (y + height > monitor.bottom()) y = selection.y + gap;
    int x = std::clamp(selection.x, monitor.x, std::max(monitor.x, monitor.right() - width));
    return Rect{x, y, width, height};
}

void SizeLabel::paint(Drawable target, const Rect& at, const Rect& selection) const {
    if (at.empty()) return;
    Display* d = m_connection.display();
    std::string text = text_for(selection);
    XSetForeground(d, m_gc, m_paper);
    XFillRectangle(d, target, m_gc, at.x, at.y, static_cast<unsigned>(at.width),
                   static_cast<unsigned>(at.height));
    XSetForeground(d, m_gc, m_ink);
    XDrawString(d, target, m_gc, at.x + padding, at.y + padding + m_font->ascent, text.data(),
                static_cast<int>(text.size()));
}

}  // namespace screencapture
