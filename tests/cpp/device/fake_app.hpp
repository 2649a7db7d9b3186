#pragma once
// A display-free App for tests: a dispatcher that runs posted work on a thread of its own (so a
// test can check the loop stays free) and no windows.
#include <functional>
#include <memory>

#include "shell/core/app.hpp"
#include "tests/cpp/support/loop_thread.hpp"

namespace vostrel::testing {

class NoWindows : public shell::Windows {
  public:
    shell::Result<void> build(const shell::WindowSpec&) override {
        return shell::make_error("no windows in tests");
    }
    shell::Window* find(const std::string&) override { return nullptr; }
    std::vector<shell::Window*> all() override { return {}; }
    std::optional<shell::Geometry> geometry(const std::string&) override { return std::nullopt; }
    void apply_geometry(const std::string&, const shell::Geometry&) override {}
};

class LoopPlatform : public shell::Platform {
  public:
    shell::Dispatcher& dispatcher() override { return m_dispatcher; }
    shell::Windows& windows() override { return m_windows; }
    int run(std::function<void()> on_ready) override {
        on_ready();
        return 0;
    }
    void quit(int) override {}

  private:
    LoopThread m_dispatcher;
    NoWindows m_windows;
};

inline std::unique_ptr<shell::App> make_fake_app(std::size_t workers = 4) {
    return std::make_unique<shell::App>(std::make_unique<LoopPlatform>(), workers);
}

}  // namespace vostrel::testing
