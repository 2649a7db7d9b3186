#include "src/utils/capture/capture.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "shell/core/dialogs.hpp"
#include "shell/core/log.hpp"
#include "src/states/states.hpp"
#include "src/utils/companion/locate.hpp"
#include "src/utils/companion/spawn.hpp"

namespace vostrel {

namespace {

// The box is posted to the main loop and the user closes it in their own time; the watcher
// does not wait for it.
void show_capture_failure(shell::App& app) {
    if (!app.try_state<shell::Dialogs>()) {
        shell::log::error(capture_log_target,
                          "Failed to capture a screenshot (no dialogs to show it with)");
        return;
    }
    shell::post_message(app,
                        shell::MessageOptions{"quick", "Error", "Failed to capture a screenshot",
                                              shell::MessageKind::Info});
}

// The line exactly as delivered: a screenshot is never trimmed or checked here. The prefix goes
// in front within the line's own buffer (the reader leaves room behind it), so the megabytes
// of a large screenshot are moved along in place, not copied into memory of their own.
void emit_screenshot(shell::App& app, std::string line) {
    static constexpr std::string_view prefix = "data:image/png;base64,";
    std::string data_url = std::move(line);
    data_url.insert(0, prefix);
    nlohmann::json payload = nlohmann::json::object();
    payload["data_url"] = std::move(data_url);
    app.emit_to("quick", screenshot_event, payload);
}

}  // namespace

void start_capture(shell::App& app) {
    // Every caller runs on the main loop, so the test and the set cannot interleave with
    // another start.
    if (!is_not_capturing(app)) return;
    begin_capturing(app);
    std::string mode = get_capture_mode(app);

    auto program = companion::locate(app, capture_program);
    shell::Result<companion::Started> started =
        program ? companion::spawn(program.value(), {"-mode", mode})
                : shell::Result<companion::Started>(shell::make_error(program.error()));
    if (!started) {
        clear_capturing(app);
        shell::log::error(capture_log_target, "screenshot err: " + started.error());
        return;
    }
    auto events = std::make_shared<companion::EventStream>(std::move(started.value().events));
    app.workers().submit([&app, events] {
        try {
            watch_capture_output(std::move(*events), app);
        } catch (...) {
            // Whatever went wrong, a guard left set would refuse every later capture.
            clear_capturing(app);
            throw;
        }
    });
}

void watch_capture_output(companion::EventStream events, shell::App& app) {
    while (auto event = events.next()) {
        std::visit(
            [&](auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, companion::OutputLine>) {
                    emit_screenshot(app, std::move(e.text));
                } else if constexpr (std::is_same_v<E, companion::Terminated>) {
                    if (!e.code || *e.code != 0) show_capture_failure(app);
                    clear_capturing(app);
                } else {
                    // An error-output line or a failure: the text is not for the user, but the
                    // capture is over as far as starting another one goes.
                    clear_capturing(app);
                }
            },
            *event);
    }
}

}  // namespace vostrel
