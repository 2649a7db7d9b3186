#pragma once
// A tray backend without a desktop: remembers the menu, every picture it was given (from any
// thread, as inline posts deliver them) and whether it was removed.
#include <mutex>
#include <string>
#include <vector>

#include "shell/core/tray.hpp"

namespace vostrel::testing {

class FakeTrayBackend : public shell::TrayBackend {
  public:
    struct Record {
        std::mutex mutex;
        std::vector<shell::TrayMenuEntry> menu;
        std::vector<std::pair<std::string, std::string>> relabels;
        std::vector<shell::TrayImage> icons;
        bool removed = false;
        shell::TrayBackend::EventSink sink;

        std::vector<shell::TrayImage> icons_now() {
            std::lock_guard lock(mutex);
            return icons;
        }
        std::size_t icon_count() {
            std::lock_guard lock(mutex);
            return icons.size();
        }
    };

    explicit FakeTrayBackend(std::shared_ptr<Record> record) : m_record(std::move(record)) {}

    void set_event_sink(EventSink sink) override { m_record->sink = std::move(sink); }
    void set_menu(const std::vector<shell::TrayMenuEntry>& entries) override {
        std::lock_guard lock(m_record->mutex);
        m_record->menu = entries;
    }
    void set_item_label(const std::string& id, const std::string& label) override {
        std::lock_guard lock(m_record->mutex);
        m_record->relabels.emplace_back(id, label);
        for (auto& e : m_record->menu)
            if (e.id == id) e.label = label;
    }
    void set_icon(const shell::TrayImage& image) override {
        std::lock_guard lock(m_record->mutex);
        m_record->icons.push_back(image);
    }
    void set_tooltip(const std::string&) override {}
    void set_title(const std::string&) override {}
    void remove() override {
        std::lock_guard lock(m_record->mutex);
        m_record->removed = true;
    }

  private:
    std::shared_ptr<Record> m_record;
};

}  // namespace vostrel::testing
