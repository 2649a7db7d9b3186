#include "display.hpp"

#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace screencapture {

namespace {

bool g_trapping = false;
bool g_trapped = false;

int on_x_error(Display*, XErrorEvent*) {
    // Errors outside a trap are requests that can fail harmlessly (a window already gone);
    // the default handler would end the program for them.
    if (g_trapping) g_trapped = true;
    return 0;
}

int on_io_error(Display*) {
    // The server went away: nothing can be shown or captured any more, and Xlib must not
    // return from this handler.
    static const char text[] = "screencapture: lost the connection to the display\n";
    ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    (void)ignored;
    _exit(1);
}

long distance_to(const Rect& r, int x, int y) {
    long dx = x < r.x ? r.x - x : (x >= r.right() ? x - r.right() + 1 : 0);
    long dy = y < r.y ? r.y - y : (y >= r.bottom() ? y - r.bottom() + 1 : 0);
    return dx * dx + dy * dy;
}

}  // namespace

Connection::Connection() {
    const char* name = std::getenv("DISPLAY");
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        throw Failure(std::string("cannot open display \"") + (name ? name : "") + "\"");
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_io_error);
    m_screen = DefaultScreen(m_display);
    m_root = RootWindow(m_display, m_screen);
    m_bounds = Rect{0, 0, DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
    load_monitors();
}

Connection::~Connection() {
    XCloseDisplay(m_display);
}

void Connection::load_monitors() {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (XRRQueryExtension(m_display, &event_base, &error_base) &&
        XRRQueryVersion(m_display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo* info = XRRGetMonitors(m_display, m_root, True, &count);
        for (int i = 0; i < count; ++i) {
            Rect r = intersect(Rect{info[i].x, info[i].y, info[i].width, info[i].height}, m_bounds);
            if (!r.empty()) m_monitors.push_back(r);
        }
        if (info) XRRFreeMonitors(info);
    }
    if (m_monitors.empty()) m_monitors.push_back(m_bounds);
}

Rect Connection::monitor_at(int x, int y) const {
    const Rect* best = &m_monitors.front();
    long best_distance = LONG_MAX;
    for (const Rect& r : m_monitors) {
        long d = distance_to(r, x, y);
        if (d < best_distance) best = &r, best_distance = d;
    }
    return *best;
}

void Connection::begin_error_trap() {
    g_trapped = false;
    g_trapping = true;
}

bool Connection::end_error_trap() {
    g_trapping = false;
    return g_trapped;
}

}  // namespace screencapture
