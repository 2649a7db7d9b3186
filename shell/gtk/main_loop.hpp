#pragma once
// Posting work to the GTK main loop from any thread.
#include <thread>

#include "shell/core/dispatcher.hpp"

namespace shell::gtk {

class MainLoopDispatcher final : public Dispatcher {
  public:
    MainLoopDispatcher() : m_main(std::this_thread::get_id()) {}
    void post(std::function<void()> task) override;
    bool on_main_thread() const override { return std::this_thread::get_id() == m_main; }

  private:
    std::thread::id m_main;
};

}  // namespace shell::gtk
