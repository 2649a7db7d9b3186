#pragma once
// Sends one page call through an App and waits for its answer.
#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "shell/core/app.hpp"

namespace testing_support {

inline shell::Outcome call_plugin(shell::App& app, const std::string& cmd, nlohmann::json args,
                                  const std::string& window = "main") {
    auto promise = std::make_shared<std::promise<shell::Outcome>>();
    auto future = promise->get_future();
    app.handle_call(shell::CommandCall{
        cmd, std::move(args), window,
        shell::Responder([promise](shell::Outcome o) { promise->set_value(std::move(o)); })});
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        return shell::Rejection{"no answer"};
    return future.get();
}

inline std::string rejection(const shell::Outcome& o) {
    auto* r = std::get_if<shell::Rejection>(&o);
    return r ? r->message : std::string();
}

inline nlohmann::json answer(const shell::Outcome& o) {
    auto* v = std::get_if<nlohmann::json>(&o);
    return v ? *v : nlohmann::json("<rejected: " + rejection(o) + ">");
}

}  // namespace testing_support
