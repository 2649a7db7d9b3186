#pragma once
// The tray's busy animation: while `processing` is not "false", a thread of its own shows the
// 30 frames in turn, 50 ms each, and puts the default icon back when the work is done.
//
// At most one animation plays at a time. A true that arrives after a false the playing
// thread has not seen yet starts a new thread; the old one stops at its next frame without
// touching the icon, and the new one waits for it to end before it shows anything.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/core/app.hpp"
#include "src/utils/tray/tray_images.hpp"

namespace vostrel {

inline constexpr std::chrono::milliseconds kTrayFramePeriod{50};

class TrayAnimation {
  public:
    TrayAnimation() = default;
    ~TrayAnimation();
    TrayAnimation(const TrayAnimation&) = delete;
    TrayAnimation& operator=(const TrayAnimation&) = delete;

    // Starts a thread playing `frames`; an earlier one stops at its next frame.
    // Throws std::system_error when no thread can be started.
    void start(shell::App& app, std::vector<IconBytes> frames);
    // Waits until no animation thread runs (tests, and an orderly end).
    void join();

    // Whether the thread holding `generation` is still the one that should play.
    bool current(std::uint64_t generation) const;

  private:
    mutable std::mutex m_mutex;
    std::uint64_t m_generation = 0;
    std::thread m_thread;
};

// The application's animation (created on first use).
TrayAnimation& tray_animation(shell::App& app);

// The body of an animation thread.
void tray_loading_animation(shell::App& app, const std::vector<IconBytes>& frames,
                            const TrayAnimation& owner, std::uint64_t generation);

}  // namespace vostrel
