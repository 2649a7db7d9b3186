#include "src/utils/window/windows.hpp"

#include <cctype>

#include "build_config.hpp"
#include "shell/core/exit.hpp"
#include "shell/core/window_state.hpp"

namespace vostrel {
namespace {

// Percent-encodes everything but the unreserved characters of a URI.
std::string uri_escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void build_window(shell::App& app, shell::WindowSpec spec, std::string fatal_message) {
    auto build = [&app, spec = std::move(spec), fatal_message] {
        if (!app.windows().build(spec)) shell::fatal_stop(fatal_message.c_str());
        if (auto state = app.try_state<shell::WindowState>()) {
            state->restore(app.windows(), spec.label);
        }
    };
    if (app.dispatcher().on_main_thread()) {
        build();
    } else {
        app.dispatcher().post(build);
    }
}

}  // namespace

shell::WindowSpec window_spec(const std::string& label) {
    shell::WindowSpec spec;
    spec.label = label;
    spec.title = std::string(build::product_name);
    spec.maximized = false;
    spec.always_on_top = false;
    spec.skip_taskbar = true;
    if (label == "main") {
        spec.url = "/index.html";
        spec.width = 950;
        spec.height = 650;
        spec.min_size = {950, 650};
        spec.skip_taskbar = false;
    } else if (label == "quick") {
        spec.url = "/quick";
        spec.width = 850;
        spec.height = 620;
    } else if (label == "settings") {
        spec.url = "/settings";
        spec.title = "Settings";
        spec.width = 800;
        spec.height = 500;
        spec.min_size = {800, 500};
        spec.resizable = false;
    } else if (label == "login") {
        spec.url = "/login";
        spec.width = 700;
        spec.height = 490;
        spec.min_size = {700, 490};
        spec.resizable = false;
    }
    return spec;
}

namespace {

void build_permanent_window(shell::App& app, const std::string& label, bool visible) {
    auto spec = window_spec(label);
    spec.visible = visible;
    const std::string fatal = "error build " + label + " window";
    build_window(app, spec, fatal);
}

}  // namespace

void build_main_window(shell::App& app, bool visible) {
    build_permanent_window(app, "main", visible);
}

void build_quick_window(shell::App& app, bool visible) {
    build_permanent_window(app, "quick", visible);
}

void build_settings_window(shell::App& app, bool visible) {
    build_permanent_window(app, "settings", visible);
}

void open_login_window(shell::App& app, const std::string& section, const std::string& service) {
    auto spec = window_spec("login");
    spec.url = "/login?section=" + uri_escape(section) + "&service=" + uri_escape(service);
    spec.visible = true;
    app.dispatcher().post([&app, spec] {
        if (app.windows().find("login")) {
            set_window_visible(app, "login", true);
            return;
        }
        if (!app.windows().build(spec)) shell::fatal_stop("error build login window");
        // Asked for by a click in another window: the user types into this one next, so it
        // takes the focus rather than leaving the keys to the window behind it.
        if (shell::Window* window = app.windows().find("login")) window->set_focus();
    });
}

void set_window_visible(shell::App& app, const std::string& label, bool visible) {
    auto apply = [&app, label, visible] {
        shell::Window* window = app.windows().find(label);
        if (!window) return;
        if (visible) {
            window->unminimize();
            window->show();
            window->set_focus();
        } else {
            window->hide();
        }
    };
    if (app.dispatcher().on_main_thread()) {
        apply();
    } else {
        app.dispatcher().post(apply);
    }
}

void toggle_window_visible(shell::App& app, const std::string& label) {
    shell::Window* window = app.windows().find(label);
    if (!window) return;
    set_window_visible(app, label, !window->is_visible());
}

}  // namespace vostrel
