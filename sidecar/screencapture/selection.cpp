#include "selection.hpp"

#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace screencapture {

namespace {

constexpr auto grab_patience = std::chrono::seconds(3);
constexpr auto grab_retry = std::chrono::milliseconds(20);

template <typename F>
void grab_with_patience(F&& grab, const char* what) {
    auto deadline = std::chrono::steady_clock::now() + grab_patience;
    for (;;) {
        int status = grab();
        if (status == GrabSuccess) return;
        if (std::chrono::steady_clock::now() >= deadline)
            throw Failure(std::string("cannot take the ") + what + " (another program holds it)");
        std::this_thread::sleep_for(grab_retry);
    }
}

}  // namespace

void take_input(Connection& c, ::Window window) {
    Display* d = c.display();
    // A server short of memory refuses the overlay's pixmaps and then the window itself, and
    // Xlib reports a grab on a window that does not exist as a success: without this check the
    // program would wait for ever for input that never comes, and no capture could start again.
    XWindowAttributes shown{};
    if (!XGetWindowAttributes(d, window, &shown) || shown.map_state != IsViewable)
        throw Failure("the display could not show the capture overlay");
    constexpr unsigned pointer_events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    grab_with_patience(
        [&] {
            return XGrabPointer(d, window, False, pointer_events, GrabModeAsync, GrabModeAsync,
                                None, None, CurrentTime);
        },
        "pointer");
    grab_with_patience(
        [&] { return XGrabKeyboard(d, window, False, GrabModeAsync, GrabModeAsync, CurrentTime); },
        "keyboard");
    XStoreName(d, window, "screencapture");
    XFlush(d);
}

std::optional<Rect> follow_drag(Connection& c, SelectionView& view) {
    Display* d = c.display();
    bool dragging = false;
    int anchor_x = 0, anchor_y = 0;
    auto selection_to = [&](int x, int y) {
        return intersect(rect_between(anchor_x, anchor_y, x, y), c.bounds());
    };
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        switch (event.type) {
            case KeyPress:
                if (XLookupKeysym(&event.xkey, 0) == XK_Escape) return std::nullopt;
                break;
            case ButtonPress:
                if (event.xbutton.button == Button3) return std::nullopt;
                if (event.xbutton.button == Button1) {
                    dragging = true;
                    anchor_x = event.xbutton.x_root;
                    anchor_y = event.xbutton.y_root;
                    view.show(Rect{anchor_x, anchor_y, 0, 0});
                }
                break;
            case MotionNotify: {
                if (!dragging) break;
                // Only the newest position matters; older ones would only make the view lag.
                while (XCheckTypedEvent(d, MotionNotify, &event)) {
                }
                view.show(selection_to(event.xmotion.x_root, event.xmotion.y_root));
                break;
            }
            case ButtonRelease: {
                if (!dragging || event.xbutton.button != Button1) break;
                dragging = false;
                Rect selected = selection_to(event.xbutton.x_root, event.xbutton.y_root);
                if (!selected.empty()) return selected;
                view.show(Rect{});
                break;
            }
            case Expose:
                view.expose(Rect{event.xexpose.x, event.xexpose.y, event.xexpose.width,
                                 event.xexpose.height});
                break;
            default:
                break;
        }
    }
}

}  // namespace screencapture
