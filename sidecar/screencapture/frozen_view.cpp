#include "frozen_view.hpp"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include "pixels.hpp"
#include "screen_grab.hpp"

namespace screencapture {

namespace {

constexpr int frame_width = 1;

Pixmap screen_sized_pixmap(Connection& c) {
    Rect b = c.bounds();
    return XCreatePixmap(c.display(), c.root(), static_cast<unsigned>(b.width),
                         static_cast<unsigned>(b.height), static_cast<unsigned>(c.depth()));
}

}  // namespace

FrozenView::FrozenView(Connection& c, ScreenPixels& frozen) : m_connection(c), m_label(c) {
    Display* d = c.display();
    Rect b = c.bounds();
    m_gc = XCreateGC(d, c.root(), 0, nullptr);
    // The picture goes back to the server as it was read; the pixmaps keep it from now on.
    m_bright = screen_sized_pixmap(c);
    frozen.put(m_bright, m_gc);
    frozen.halve();
    m_dim = screen_sized_pixmap(c);
    frozen.put(m_dim, m_gc);
    m_frame_pixel = frame_colour(c);
    m_cursor = XCreateFontCursor(d, XC_crosshair);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // The server paints exposed parts from the dimmed picture by itself, before we redraw.
    attributes.background_pixmap = m_dim;
    attributes.cursor = m_cursor;
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    m_window =
        XCreateWindow(d, c.root(), b.x, b.y, static_cast<unsigned>(b.width),
                      static_cast<unsigned>(b.height), 0, c.depth(), InputOutput, c.visual(),
                      CWOverrideRedirect | CWBackPixmap | CWCursor | CWEventMask, &attributes);
    XMapRaised(d, m_window);
    XSync(d, False);
}

FrozenView::~FrozenView() {
    Display* d = m_connection.display();
    XDestroyWindow(d, m_window);
    XFreePixmap(d, m_bright);
    XFreePixmap(d, m_dim);
    XFreeCursor(d, m_cursor);
    XFreeGC(d, m_gc);
    // Sent, not waited for: the server repaints the screen under the overlay (about 10 ms at
    // 4K) while the picture is encoded.
    XFlush(d);
}

Rect FrozenView::extent(const Rect& selection, const Rect& label) const {
    if (selection.empty()) return Rect{};
    Rect framed{selection.x - frame_width, selection.y - frame_width,
                selection.width + 2 * frame_width, selection.height + 2 * frame_width};
    return unite(framed, label);
}

void FrozenView::show(const Rect& selection) {
    Rect old_extent = extent(m_selection, m_label_at);
    m_selection = selection;
    m_label_at = m_label.place(selection);
    paint(intersect(unite(old_extent, extent(m_selection, m_label_at)), m_connection.bounds()));
    XFlush(m_connection.display());
}

void FrozenView::expose(const Rect& area) {
    paint(area);
}

void FrozenView::picture(const Rect& area, ScreenPixels& into) const {
    into.read_back(m_bright, area);
}

void FrozenView::paint(const Rect& area) {
    if (area.empty()) return;
    Display* d = m_connection.display();
    // Dimmed picture around the selection, bright inside it; the parts never overlap, so the
    // selection does not flicker while it follows the pointer.
    Rect inside = intersect(area, m_selection);
    Rect parts[4] = {
        Rect{area.x, area.y, area.width, inside.y - area.y},                            // above
        Rect{area.x, inside.bottom(), area.width, area.bottom() - inside.bottom()},     // below
        Rect{area.x, inside.y, inside.x - area.x, inside.height},                       // left
        Rect{inside.right(), inside.y, area.right() - inside.right(), inside.height}};  // right
    if (inside.empty()) {
        parts[0] = area;
        parts[1] = parts[2] = parts[3] = Rect{};
    }
    for (const Rect& p : parts)
        if (!p.empty())
            XCopyArea(d, m_dim, m_window, m_gc, p.x, p.y, static_cast<unsigned>(p.width),
                      static_cast<unsigned>(p.height), p.x, p.y);
    if (!inside.empty())
        XCopyArea(d, m_bright, m_window, m_gc, inside.x, inside.y,
                  static_cast<unsigned>(inside.width), static_cast<unsigned>(inside.height),
                  inside.x, inside.y);
    if (!m_selection.empty()) {
        XSetForeground(d, m_gc, m_frame_pixel);
        XDrawRectangle(d, m_window, m_gc, m_selection.x - frame_width, m_selection.y - frame_width,
                       static_cast<unsigned>(m_selection.width + 1),
                       static_cast<unsigned>(m_selection.height + 1));
        m_label.paint(m_window, m_label_at, m_selection);
    }
}

}  // namespace screencapture
