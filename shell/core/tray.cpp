#include "shell/core/tray.hpp"

#include <exception>

#include "shell/core/log.hpp"

namespace shell {

Tray::Tray(Dispatcher& dispatcher) : m_dispatcher(dispatcher) {}

template <typename F>
void Tray::on_backend(F fn) {
    std::weak_ptr<Tray> weak = weak_from_this();
    auto task = [weak, fn = std::move(fn)] {
        auto self = weak.lock();
        if (!self || !self->m_backend) return;
        {
            std::lock_guard lock(self->m_mutex);
            if (self->m_removed) return;
        }
        fn(*self->m_backend);
    };
    if (m_dispatcher.on_main_thread())
        task();
    else
        m_dispatcher.post(std::move(task));
}

void Tray::attach(std::unique_ptr<TrayBackend> backend) {
    std::weak_ptr<Tray> weak = weak_from_this();
    backend->set_event_sink([weak](const TrayEvent& event) {
        if (auto self = weak.lock()) self->deliver(event);
    });
    std::vector<TrayMenuEntry> menu;
    std::optional<TrayImage> icon;
    std::string tooltip, title;
    {
        std::lock_guard lock(m_mutex);
        menu = m_menu;
        icon = m_icon;
        tooltip = m_tooltip;
        title = m_title;
    }
    backend->set_menu(menu);
    if (icon) backend->set_icon(*icon);
    if (!tooltip.empty()) backend->set_tooltip(tooltip);
    if (!title.empty()) backend->set_title(title);
    m_backend = std::move(backend);
}

bool Tray::attached() const {
    return m_backend != nullptr;
}

void Tray::set_menu(std::vector<TrayMenuEntry> entries) {
    {
        std::lock_guard lock(m_mutex);
        m_menu = entries;
    }
    on_backend([entries = std::move(entries)](TrayBackend& b) { b.set_menu(entries); });
}

Result<void> Tray::set_item_label(const std::string& id, const std::string& label) {
    {
        std::lock_guard lock(m_mutex);
        auto it = m_menu.begin();
        while (it != m_menu.end() && (it->separator || it->id != id)) ++it;
        if (it == m_menu.end()) return make_error("the tray menu has no item \"" + id + "\"");
        it->label = label;
    }
    on_backend([id, label](TrayBackend& b) { b.set_item_label(id, label); });
    return {};
}

Result<void> Tray::set_icon(const Bytes& ico_or_png) {
    auto image = decode_tray_image(ico_or_png);
    if (!image) return make_error(image.error());
    set_icon(std::move(image).value());
    return {};
}

Result<void> Tray::set_icon(const std::filesystem::path& file) {
    auto image = load_tray_image(file);
    if (!image) return make_error(image.error());
    set_icon(std::move(image).value());
    return {};
}

void Tray::set_icon(TrayImage image) {
    {
        std::lock_guard lock(m_mutex);
        m_icon = image;
    }
    on_backend([image = std::move(image)](TrayBackend& b) { b.set_icon(image); });
}

void Tray::set_tooltip(std::string text) {
    {
        std::lock_guard lock(m_mutex);
        m_tooltip = text;
    }
    on_backend([text = std::move(text)](TrayBackend& b) { b.set_tooltip(text); });
}

void Tray::set_title(std::string text) {
    {
        std::lock_guard lock(m_mutex);
        m_title = text;
    }
    on_backend([text = std::move(text)](TrayBackend& b) { b.set_title(text); });
}

std::vector<TrayMenuEntry> Tray::menu() const {
    std::lock_guard lock(m_mutex);
    return m_menu;
}

std::optional<std::string> Tray::item_label(const std::string& id) const {
    std::lock_guard lock(m_mutex);
    for (const auto& e : m_menu)
        if (!e.separator && e.id == id) return e.label;
    return std::nullopt;
}

void Tray::on_event(EventHandler handler) {
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void Tray::deliver(const TrayEvent& event) {
    EventHandler handler;
    {
        std::lock_guard lock(m_mutex);
        if (m_removed) return;
        handler = m_handler;
    }
    if (!handler) return;
    try {
        handler(event);
    } catch (const std::exception& e) {
        log::error("shell::tray", std::string("tray event handler failed: ") + e.what());
    }
}

void Tray::remove() {
    {
        std::lock_guard lock(m_mutex);
        if (m_removed) return;
        m_removed = true;
    }
    if (m_backend) m_backend->remove();
}

bool Tray::removed() const {
    std::lock_guard lock(m_mutex);
    return m_removed;
}

std::shared_ptr<Tray> tray_of(App& app) {
    if (auto tray = app.try_state<Tray>()) return tray;
    auto tray = std::make_shared<Tray>(app.dispatcher());
    app.manage(tray);
    return tray;
}

}  // namespace shell
