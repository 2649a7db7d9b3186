// "plugin:window|...": the pages' window operations, carried out on the main loop. Closing
// goes through the same road as the window manager's close button, so the client's rule
// (hide the main, quick and settings windows, really close the login window) holds for pages
// too.
#include <gtk/gtk.h>

#include "shell/core/page_plugins/page_plugins.hpp"
#include "shell/core/page_plugins/theme.hpp"
#include "shell/gtk/page_plugins/gtk_window_of.hpp"
#include "shell/gtk/page_plugins/page_plugins.hpp"

namespace shell::gtk::page_plugins {

using nlohmann::json;
using shell::page_plugins::reject_bad_arg;
using shell::page_plugins::reject_unknown;
using shell::page_plugins::text_arg;

namespace {

const char* theme_event = "window://theme-changed";

std::string current_theme() {
    GtkSettings* settings = gtk_settings_get_default();
    gchar* name = nullptr;
    gboolean prefer_dark = FALSE;
    if (settings)
        g_object_get(settings, "gtk-theme-name", &name, "gtk-application-prefer-dark-theme",
                     &prefer_dark, nullptr);
    const char* env = g_getenv("GTK_THEME");
    std::string theme =
        shell::page_plugins::theme_of(name ? name : "", prefer_dark, env ? env : "");
    g_free(name);
    return theme;
}

struct ThemeWatch {
    App* app;
    std::string last;
};

void on_theme_setting(GObject*, GParamSpec*, gpointer data) {
    auto* watch = static_cast<ThemeWatch*>(data);
    const std::string now = current_theme();
    if (now == watch->last) return;
    watch->last = now;
    watch->app->emit_all(theme_event, json{{"theme", now}});
}

void watch_theme(App& app) {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return;
    auto* watch = new ThemeWatch{&app, current_theme()};  // lives as long as the process
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme_setting), watch);
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                     G_CALLBACK(on_theme_setting), watch);
}

// Moves the window with the pointer, as a press on its title bar would. The page asks on its
// mousedown, which can arrive after the button is already up (a click shorter than the trip
// through the web process); a move begun then would follow the pointer with no button held
// until the next click, so it is begun only while the primary button is still down.
void start_dragging(GtkWindow* window) {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    GdkWindow* root =
        display ? gdk_screen_get_root_window(gdk_display_get_default_screen(display)) : nullptr;
    if (!pointer || !root) return;
    gint x = 0, y = 0;
    GdkModifierType buttons{};
    gdk_window_get_device_position(root, pointer, &x, &y, &buttons);
    if ((buttons & GDK_BUTTON1_MASK) == 0) return;
    gtk_window_begin_move_drag(window, 1, x, y, GDK_CURRENT_TIME);
}

void run_op(App& app, const std::string& op, const CommandCall& call) {
    const std::string label = text_arg(call.args, "label").value_or(call.window);
    if (op == "theme") return call.responder.resolve(current_theme());
    Window* window = app.windows().find(label);
    if (!window) return call.responder.reject("window not found: " + label);
    if (op == "show") {
        window->show();
    } else if (op == "hide") {
        window->hide();
    } else if (op == "unminimize") {
        window->unminimize();
    } else if (op == "minimize") {
        window->minimize();
    } else if (op == "set_focus") {
        window->set_focus();
    } else if (op == "is_visible") {
        return call.responder.resolve(window->is_visible());
    } else if (op == "set_title") {
        const auto title = text_arg(call.args, "title");
        if (!title) return reject_bad_arg(call, "title", "a text");
        window->set_title(*title);
    } else if (op == "set_always_on_top") {
        const json& v = call.args.is_object() ? call.args.value("value", json()) : json();
        if (!v.is_boolean()) return reject_bad_arg(call, "value", "a boolean");
        window->set_always_on_top(v.get<bool>());
    } else if (op == "close") {
        if (GtkWindow* gw = gtk_window_of(label)) {
            gtk_window_close(gw);
        } else {
            window->close();
        }
    } else if (op == "start_dragging") {
        if (GtkWindow* gw = gtk_window_of(label)) start_dragging(gw);
    } else {
        return reject_unknown("window", op, call);
    }
    call.responder.resolve(nullptr);
}

}  // namespace

void install_window_plugin(App& app) {
    app.register_plugin("window", [&app](const std::string& op, CommandCall call) {
        app.dispatcher().post([&app, op, call = std::move(call)] { run_op(app, op, call); });
    });
    app.dispatcher().post([&app] { watch_theme(app); });
}

}  // namespace shell::gtk::page_plugins
