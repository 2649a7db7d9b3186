#include "shell/gtk/tray_indicator.hpp"

#include <gio/gio.h>
#include <libayatana-appindicator/app-indicator.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "shell/core/log.hpp"
#include "shell/gtk/tray_menu.hpp"
#include "shell/gtk/tray_pixbuf.hpp"

namespace shell::gtk {
namespace fs = std::filesystem;

bool status_notifier_watcher_present() {
    GError* error = nullptr;
    GObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) {
        if (error) g_error_free(error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    if (!reply) {
        if (error) g_error_free(error);
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

namespace {

// The StatusNotifier protocol passes icons by name, so every picture is written once as a
// PNG into a private folder that the indicator names as its icon theme path.
class IndicatorTray final : public TrayBackend {
  public:
    IndicatorTray(const std::string& id, std::string secondary_item)
        : m_secondary_item(std::move(secondary_item)) {
        const char* runtime = g_get_user_runtime_dir();
        m_folder = fs::path(runtime && *runtime ? runtime : g_get_tmp_dir()) /
                   (id + "-tray-" + std::to_string(getpid()));
        std::error_code ec;
        fs::create_directories(m_folder, ec);
        fs::permissions(m_folder, fs::perms::owner_all, ec);
        m_indicator.reset(app_indicator_new_with_path(
            id.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS, m_folder.c_str()));
        app_indicator_set_menu(m_indicator.get(), m_menu.widget());
        app_indicator_set_status(m_indicator.get(), APP_INDICATOR_STATUS_ACTIVE);
    }
    ~IndicatorTray() override { remove(); }

    void set_event_sink(EventSink sink) override { m_menu.set_sink(std::move(sink)); }
    void set_menu(const std::vector<TrayMenuEntry>& entries) override {
        if (!m_indicator) return;
        m_menu.set_entries(entries);
        if (GtkWidget* target = m_menu.item(m_secondary_item))
            app_indicator_set_secondary_activate_target(m_indicator.get(), target);
        // Re-set, so that the exported menu is rebuilt from the new items.
        app_indicator_set_menu(m_indicator.get(), m_menu.widget());
    }
    void set_item_label(const std::string& id, const std::string& label) override {
        m_menu.set_label(id, label);
    }
    void set_icon(const TrayImage& image) override {
        if (!m_indicator) return;
        const std::string name = icon_file(image);
        if (!name.empty())
            app_indicator_set_icon_full(m_indicator.get(), name.c_str(), m_title.c_str());
    }
    void set_tooltip(const std::string& text) override {
        // The protocol's tooltip is not exported by the library; the title is the closest.
        if (m_title.empty()) set_title(text);
    }
    void set_title(const std::string& text) override {
        m_title = text;
        if (m_indicator) app_indicator_set_title(m_indicator.get(), text.c_str());
    }
    void remove() override {
        if (!m_indicator) return;
        app_indicator_set_status(m_indicator.get(), APP_INDICATOR_STATUS_PASSIVE);
        m_indicator.reset();  // unregisters the item from the watcher
        if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

  private:
    // The name of the picture's file in the icon folder, written on first use.
    std::string icon_file(const TrayImage& image) {
        const auto& bytes = image.is_png() ? image.png : image.rgba;
        std::size_t hash = std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        const std::string name = "tray-" + std::to_string(image.width) + "-" + std::to_string(hash);
        if (m_written.count(name)) return name;
        auto pixbuf = make_pixbuf(image);
        if (!pixbuf) return {};
        GError* error = nullptr;
        const std::string file = (m_folder / (name + ".png")).string();
        if (!gdk_pixbuf_save(pixbuf.get(), file.c_str(), "png", &error, nullptr)) {
            log::error("shell::tray", "cannot write a tray picture to " + file + ": " +
                                          (error ? error->message : "unknown error"));
            if (error) g_error_free(error);
            return {};
        }
        m_written.insert(name);
        return name;
    }

    std::string m_secondary_item;
    fs::path m_folder;
    std::set<std::string> m_written;
    std::string m_title;
    TrayMenu m_menu;
    GObjectRef<AppIndicator> m_indicator;  // last: released before the menu it shows
};

}  // namespace

std::unique_ptr<TrayBackend> make_indicator_tray(const std::string& id,
                                                 const std::string& secondary_item) {
    return std::make_unique<IndicatorTray>(id, secondary_item);
}

}  // namespace shell::gtk
