#pragma once
// The GTK 3 / WebKitGTK 4.1 platform: the main loop, the windows and their web views, the
// app:// scheme and the bridge. Everything here runs on the main loop unless it says so.
#include <memory>
#include <string>

#include "shell/core/app.hpp"
#include "shell/core/assets.hpp"

typedef struct _GtkWindow GtkWindow;

namespace shell::gtk {

struct PlatformConfig {
    std::string data_folder;   // web-view data (local storage, caches)
    const AssetTable* assets;  // the embedded web content
    std::string test_script;   // test-hook script text; empty when none
    std::string test_windows;  // comma list of labels the script goes to; empty: all
};

class GtkPlatform;

// The GTK window behind one of this platform's windows (for owning dialogs); nullptr for
// anything else. Main loop only.
GtkWindow* native_window(Window* window);

// Creates the platform (gtk_init must have run). `attach` must be called with the App that
// owns it before the loop runs.
std::unique_ptr<Platform> make_platform(PlatformConfig config);
void attach(Platform& platform, App& app);

}  // namespace shell::gtk

namespace shell::gtk {

// Forces the X11 backend and opens the display; false when there is none.
bool initialize(int* argc, char*** argv);

}  // namespace shell::gtk

namespace shell {
struct TrayImage;
}

namespace shell::gtk {

// The icon every window shows (title bar, task switcher) unless it sets its own.
void set_default_window_icon(const TrayImage& image);

}  // namespace shell::gtk
