#include "src/utils/tray/tray_animation.hpp"

#include "shell/core/log.hpp"
#include "src/states/states.hpp"
#include "src/utils/tray/system_tray.hpp"

namespace vostrel {
namespace {

constexpr const char* kTarget = "app::utils::tray";

}  // namespace

TrayAnimation::~TrayAnimation() {
    {
        std::lock_guard lock(m_mutex);
        ++m_generation;
    }
    join();
}

void TrayAnimation::start(shell::App& app, std::vector<IconBytes> frames) {
    std::lock_guard lock(m_mutex);
    // Shared, so that a thread that cannot be started leaves the previous one with us.
    auto previous = std::make_shared<std::thread>(std::move(m_thread));
    const std::uint64_t generation = m_generation + 1;
    try {
        m_thread = std::thread([this, &app, frames = std::move(frames), generation, previous] {
            if (previous->joinable()) previous->join();
            tray_loading_animation(app, frames, *this, generation);
        });
    } catch (...) {
        m_thread = std::move(*previous);
        throw;
    }
    m_generation = generation;
}

void TrayAnimation::join() {
    // Each thread joins the one before it, so joining the newest waits for them all.
    std::thread newest;
    {
        std::lock_guard lock(m_mutex);
        newest = std::move(m_thread);
    }
    if (newest.joinable()) newest.join();
}

bool TrayAnimation::current(std::uint64_t generation) const {
    std::lock_guard lock(m_mutex);
    return generation == m_generation;
}

TrayAnimation& tray_animation(shell::App& app) {
    // A false and a true racing on two workers can both be the first use; two animations
    // made at once would each run a thread of their own, and the replaced one would dangle.
    static std::mutex creating;
    std::lock_guard lock(creating);
    if (auto animation = app.try_state<TrayAnimation>()) return *animation;
    app.manage(std::make_shared<TrayAnimation>());
    return app.state<TrayAnimation>();
}

void tray_loading_animation(shell::App& app, const std::vector<IconBytes>& frames,
                            const TrayAnimation& owner, std::uint64_t generation) {
    auto tray = shell::tray_of(app);
    std::size_t index = 0;
    for (;;) {
        if (!owner.current(generation)) return;  // a newer thread plays now
        if (is_not_processing(app) || frames.empty()) {
            if (auto set = tray->set_icon(default_tray_icon()); !set)
                shell::log::error(kTarget, "cannot restore the tray icon: " + set.error());
            return;
        }
        std::this_thread::sleep_for(kTrayFramePeriod);
        if (!owner.current(generation)) return;
        if (auto set = tray->set_icon(frames[index]); !set) {
            // A frame that cannot be shown ends the animation; without clearing the flag no
            // later true would start one again.
            shell::log::error(kTarget, "cannot show a busy frame: " + set.error());
            clear_processing(app);
            (void)tray->set_icon(default_tray_icon());
            return;
        }
        index = index + 1 < frames.size() ? index + 1 : 0;
    }
}

}  // namespace vostrel
