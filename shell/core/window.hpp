#pragma once
// Windows as the client sees them: built from a spec, addressed by label.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace shell {

struct WindowSpec {
    std::string label;
    std::string url;  // application path served from the embedded content, such as "/quick"
    std::string title;
    int width = 800;
    int height = 600;
    std::optional<std::pair<int, int>> min_size;
    bool resizable = true;
    bool maximized = false;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool visible = true;
};

// One open window. Every method must be called on the main loop (see Dispatcher).
class Window {
  public:
    virtual ~Window() = default;
    virtual const std::string& label() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void unminimize() = 0;
    virtual void minimize() = 0;
    virtual void set_focus() = 0;
    virtual bool is_visible() const = 0;
    virtual void close() = 0;  // really closes: the window is destroyed
    virtual void set_title(const std::string& title) = 0;
    virtual void set_always_on_top(bool on) = 0;
    // Runs a script in the window's page (used by the event road).
    virtual void evaluate_script(const std::string& script) = 0;
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
};

// The set of open windows. Main loop only.
class Windows {
  public:
    virtual ~Windows() = default;
    virtual Result<void> build(const WindowSpec& spec) = 0;
    virtual Window* find(const std::string& label) = 0;
    virtual std::vector<Window*> all() = 0;
    virtual std::optional<Geometry> geometry(const std::string& label) = 0;
    virtual void apply_geometry(const std::string& label, const Geometry& geometry) = 0;
};

}  // namespace shell
