#pragma once
// Shell plugins that every build has: page-sent events, and (in test-hook builds) the
// test-script channel.
#include "shell/core/app.hpp"

namespace shell {

// "plugin:event|emit" {event, payload}: to every window and the native listeners.
void install_event_plugin(App& app);

// "plugin:test|report" {value} prints "TEST <label> <compact JSON>" on standard output;
// "plugin:test|exit" {code} ends the process with that code.
void install_test_plugin(App& app);

}  // namespace shell
