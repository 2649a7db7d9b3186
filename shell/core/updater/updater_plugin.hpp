#pragma once
// "plugin:updater|check" answers {available, version, currentVersion, body, managed};
// "plugin:updater|download_and_install" answers null once the new version is in place and
// rejects with a text on every failure (the installed program is then as it was).
#include <memory>

#include "shell/core/app.hpp"
#include "shell/core/updater/updater.hpp"

namespace shell::updater {

void install_updater_plugin(App& app, std::shared_ptr<Updater> updater);

}  // namespace shell::updater
