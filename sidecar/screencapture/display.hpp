#pragma once
// The X connection and what the program needs to know about the screen: the root window, its
// visual and the monitors RandR reports. Everything X-specific stays in this program.
#include <X11/Xlib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "image.hpp"

namespace screencapture {

// A failure that ends the program with a message on standard error and exit code 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Connection {
  public:
    // Opens $DISPLAY; throws Failure when there is none.
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return m_display; }
    ::Window root() const { return m_root; }
    int screen() const { return m_screen; }
    Visual* visual() const { return DefaultVisual(m_display, m_screen); }
    int depth() const { return DefaultDepth(m_display, m_screen); }
    // The whole root window: every monitor lies inside it.
    Rect bounds() const { return m_bounds; }
    // Each monitor's rectangle in root pixels; the whole root when RandR reports none.
    const std::vector<Rect>& monitors() const { return m_monitors; }
    // The monitor holding the point, else the nearest one.
    Rect monitor_at(int x, int y) const;

    // Runs `request` and reports whether the server refused it with an X error (the requests
    // are synchronised, so the error belongs to them).
    template <typename F>
    bool refused(F&& request) {
        XSync(m_display, False);
        begin_error_trap();
        request();
        XSync(m_display, False);
        return end_error_trap();
    }

  private:
    void begin_error_trap();
    bool end_error_trap();
    void load_monitors();

    Display* m_display = nullptr;
    ::Window m_root = 0;
    int m_screen = 0;
    Rect m_bounds;
    std::vector<Rect> m_monitors;
};

}  // namespace screencapture
