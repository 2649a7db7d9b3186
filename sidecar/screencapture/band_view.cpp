#include "band_view.hpp"

#include <X11/cursorfont.h>

#include <chrono>
#include <thread>

#include "pixels.hpp"

namespace screencapture {

namespace {
constexpr int band_width = 2;
// Long enough for a client to answer an Expose under a busy server, short enough not to be
// noticed after the release.
constexpr auto repaint_pause = std::chrono::milliseconds(80);
}  // namespace

::Window BandView::make_overlay(unsigned long mask, XSetWindowAttributes& attributes,
                                unsigned window_class) {
    Connection& c = m_connection;
    attributes.override_redirect = True;
    mask |= CWOverrideRedirect;
    bool input_only = window_class == InputOnly;
    return XCreateWindow(c.display(), c.root(), 0, 0, 1, 1, 0, input_only ? 0 : c.depth(),
                         window_class, input_only ? CopyFromParent : c.visual(), mask, &attributes);
}

BandView::BandView(Connection& c) : m_connection(c), m_label(c) {
    Display* d = c.display();
    m_cursor = XCreateFontCursor(d, XC_crosshair);

    XSetWindowAttributes input{};
    input.cursor = m_cursor;
    input.event_mask = StructureNotifyMask;
    m_input = make_overlay(CWCursor | CWEventMask, input, InputOnly);
    Rect b = c.bounds();
    XMoveResizeWindow(d, m_input, b.x, b.y, static_cast<unsigned>(b.width),
                      static_cast<unsigned>(b.height));

    XSetWindowAttributes edge{};
    edge.background_pixel = frame_colour(c);
    edge.save_under = True;
    for (auto& w : m_edges) w = make_overlay(CWBackPixel | CWSaveUnder, edge, InputOutput);

    XSetWindowAttributes tag{};
    tag.background_pixel = BlackPixel(d, c.screen());
    tag.save_under = True;
    tag.event_mask = ExposureMask;
    m_tag = make_overlay(CWBackPixel | CWSaveUnder | CWEventMask, tag, InputOutput);

    XMapRaised(d, m_input);
    XSync(d, False);
}

BandView::~BandView() {
    Display* d = m_connection.display();
    for (auto w : m_edges) XDestroyWindow(d, w);
    XDestroyWindow(d, m_tag);
    XDestroyWindow(d, m_input);
    XFreeCursor(d, m_cursor);
    XSync(d, False);
}

void BandView::show(const Rect& s) {
    Display* d = m_connection.display();
    m_selection = s;
    if (s.empty()) {
        for (auto w : m_edges) XUnmapWindow(d, w);
        XUnmapWindow(d, m_tag);
        m_mapped = false;
        XFlush(d);
        return;
    }
    const int b = band_width;
    const Rect edges[4] = {Rect{s.x - b, s.y - b, s.width + 2 * b, b},
                           Rect{s.x - b, s.bottom(), s.width + 2 * b, b},
                           Rect{s.x - b, s.y, b, s.height}, Rect{s.right(), s.y, b, s.height}};
    for (int i = 0; i < 4; ++i)
        XMoveResizeWindow(d, m_edges[i], edges[i].x, edges[i].y,
                          static_cast<unsigned>(edges[i].width),
                          static_cast<unsigned>(edges[i].height));
    m_label_at = m_label.place(s);
    if (!m_label_at.empty())
        XMoveResizeWindow(d, m_tag, m_label_at.x, m_label_at.y,
                          static_cast<unsigned>(m_label_at.width),
                          static_cast<unsigned>(m_label_at.height));
    if (!m_mapped) {
        for (auto w : m_edges) XMapRaised(d, w);
        if (!m_label_at.empty()) XMapRaised(d, m_tag);
        m_mapped = true;
    }
    paint_label();
    XFlush(d);
}

void BandView::expose(const Rect&) {
    paint_label();
}

void BandView::paint_label() {
    if (m_selection.empty() || m_label_at.empty()) return;
    Display* d = m_connection.display();
    XClearWindow(d, m_tag);
    m_label.paint(m_tag, Rect{0, 0, m_label_at.width, m_label_at.height}, m_selection);
}

void BandView::withdraw() {
    Display* d = m_connection.display();
    for (auto w : m_edges) XUnmapWindow(d, w);
    XUnmapWindow(d, m_tag);
    XUnmapWindow(d, m_input);
    XSync(d, False);
    std::this_thread::sleep_for(repaint_pause);
    XSync(d, False);
}

}  // namespace screencapture
