#pragma once
// The tray icon: its picture, its context menu and the events it reports. `Tray` is what the
// client holds (managed in the App); it keeps the current picture, menu and texts, and hands
// every change to the backend on the main loop. A backend attached later (the GTK one is
// chosen once the display is open) starts from that state.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "shell/core/app.hpp"
#include "shell/core/dispatcher.hpp"
#include "shell/core/tray_image.hpp"

namespace shell {

struct TrayMenuEntry {
    std::string id;  // handed back in menu events; empty for a separator
    std::string label;
    bool separator = false;

    static TrayMenuEntry item(std::string id, std::string label) {
        return {std::move(id), std::move(label), false};
    }
    static TrayMenuEntry line() { return {"", "", true}; }
};

struct TrayEvent {
    enum class Kind { MenuItem, LeftClick, RightClick, DoubleClick };
    Kind kind = Kind::LeftClick;
    std::string item_id;  // MenuItem only
    int x = 0, y = 0;     // where the icon is, for the click events
    int width = 0, height = 0;
};

// A tray icon on the desktop. Every method is called on the main loop.
class TrayBackend {
  public:
    using EventSink = std::function<void(const TrayEvent&)>;
    virtual ~TrayBackend() = default;
    virtual void set_event_sink(EventSink sink) = 0;
    virtual void set_menu(const std::vector<TrayMenuEntry>& entries) = 0;
    virtual void set_item_label(const std::string& id, const std::string& label) = 0;
    virtual void set_icon(const TrayImage& image) = 0;
    virtual void set_tooltip(const std::string& text) = 0;
    virtual void set_title(const std::string& text) = 0;
    // Takes the icon off the desktop for good.
    virtual void remove() = 0;
};

class Tray : public std::enable_shared_from_this<Tray> {
  public:
    using EventHandler = std::function<void(const TrayEvent&)>;

    explicit Tray(Dispatcher& dispatcher);

    // Main loop. The backend is brought up to the current state at once.
    void attach(std::unique_ptr<TrayBackend> backend);
    bool attached() const;

    // Any thread. Each change is recorded and posted to the main loop without waiting.
    void set_menu(std::vector<TrayMenuEntry> entries);
    // Fails when no item has that id.
    Result<void> set_item_label(const std::string& id, const std::string& label);
    Result<void> set_icon(const Bytes& ico_or_png);
    Result<void> set_icon(const std::filesystem::path& file);
    void set_icon(TrayImage image);
    void set_tooltip(std::string text);
    void set_title(std::string text);

    std::vector<TrayMenuEntry> menu() const;
    std::optional<std::string> item_label(const std::string& id) const;

    void on_event(EventHandler handler);
    // Main loop: what the backend reports lands here.
    void deliver(const TrayEvent& event);

    // Main loop: removes the icon now (the exit road); later changes are dropped.
    void remove();
    bool removed() const;

  private:
    template <typename F>
    void on_backend(F fn);

    Dispatcher& m_dispatcher;
    mutable std::mutex m_mutex;
    std::unique_ptr<TrayBackend> m_backend;  // touched on the main loop only
    std::vector<TrayMenuEntry> m_menu;
    std::optional<TrayImage> m_icon;
    std::string m_tooltip;
    std::string m_title;
    EventHandler m_handler;
    bool m_removed = false;
};

// The application's tray, created on first use (main loop): the client may describe it
// before the desktop backend is chosen, or after.
std::shared_ptr<Tray> tray_of(App& app);

}  // namespace shell
