// Start-up: the lock first, so a second instance leaves before it touches any file, log or
// window; then the services, the shared state, the handlers and the windows; then the loop.
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "build_config.hpp"
#include "shell/core/app.hpp"
#include "shell/core/assets.hpp"
#include "shell/core/autostart.hpp"
#include "shell/core/builtin_plugins.hpp"
#include "shell/core/exit.hpp"
#include "shell/core/files.hpp"
#include "shell/core/http_plugin.hpp"
#include "shell/core/log.hpp"
#include "shell/core/log_plugin.hpp"
#include "shell/core/settings_store.hpp"
#include "shell/core/tray_image.hpp"
#include "shell/core/updater/updater_plugin.hpp"
#include "shell/core/window_state.hpp"
#include "shell/gtk/gtk_platform.hpp"
#include "shell/gtk/install.hpp"
#include "src/cmds/dispatch.hpp"
#include "src/states/states.hpp"
#include "src/utils/app/app_setup.hpp"
#include "src/utils/app/settings_defaults.hpp"
#include "src/utils/device/device_info.hpp"
#include "src/utils/files.hpp"
#include "src/utils/tray/system_tray.hpp"
#include "src/utils/tray/tray_images.hpp"

namespace {

using namespace vostrel;
namespace fs = std::filesystem;

std::filesystem::path own_executable() {
    std::error_code ec;
    auto path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("vostrel") : path;
}

std::string test_script() {
#if VOSTREL_TEST_HOOKS
    if (const char* file = std::getenv("VOSTREL_TEST_SCRIPT"); file && *file) {
        shell::FileRead read = shell::read_whole_file(file);
        if (!read.ok()) shell::fatal_stop("VOSTREL_TEST_SCRIPT names a file that cannot be read");
        return std::move(read.bytes);
    }
#endif
    return "";
}

std::string test_windows() {
#if VOSTREL_TEST_HOOKS
    if (const char* labels = std::getenv("VOSTREL_TEST_WINDOWS")) return labels;
#endif
    return "";
}

// The build's update endpoint and key; test-hook builds may point at a loopback update server
// with a key pair the test made.
shell::updater::UpdaterConfig update_config() {
    shell::updater::UpdaterConfig config;
    config.endpoint = std::string(build::update_endpoint);
    config.public_key = std::string(build::update_pubkey);
    config.current_version = std::string(build::version);
    config.target = std::string(build::update_target);
    config.executable = own_executable();
#if VOSTREL_TEST_HOOKS
    if (const char* endpoint = std::getenv("VOSTREL_TEST_UPDATE_ENDPOINT"))
        config.endpoint = endpoint;
    if (const char* key = std::getenv("VOSTREL_TEST_UPDATE_PUBKEY")) config.public_key = key;
    config.allow_loopback_http = true;
#endif
    return config;
}

}  // namespace

int main(int argc, char** argv) {
    // The instance lock comes first: a second instance leaves without a word, before it has
    // touched a file, the log or a window.
    const int lock = open_instance_lock_file();
    if (lock < 0) shell::fatal_stop(nullptr);
    if (!try_lock_instance(lock)) _exit(0);

    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!shell::gtk::initialize(&argc, &argv)) {
        shell::fatal_stop("vostrel needs an X display: none could be opened (is DISPLAY set?)");
    }

    // The services' configuration: the settings store with its defaults, start at login, and
    // the window state (not kept for the settings, login and permissions windows).
    const fs::path roaming = roaming_data_folder();
    const std::string product(build::product_name);
    auto store = std::make_shared<shell::SettingsStore>("settings.json", roaming / "settings.json");
    for (const auto& [key, value] : settings_defaults()) store->add_default(key, value);
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    const fs::path autostart_file =
        (config_home && *config_home == '/' ? fs::path(config_home)
                                            : fs::path(std::getenv("HOME")) / ".config") /
        "autostart" / "vostrel.desktop";
    auto autostart = std::make_shared<shell::Autostart>(autostart_file, product, own_executable(),
                                                        std::vector<std::string>{"--hidden"});
    auto window_state = std::make_shared<shell::WindowState>(
        roaming / ".window-state", std::set<std::string>{"permissions", "settings", "login"});

    // The shared state: the global flags, and the device facts with the device identity.
    auto global = make_global_state();
    auto device_id = read_device_id();
    if (!device_id) shell::fatal_stop("the machine identifier could not be read");
    TextMap facts = get_device_info();
    facts["device_id"] = device_id.value();
    auto device = std::make_shared<DeviceState>(std::move(facts));

    // The settings text, read once, before the store's services start: the tray is built in
    // its language.
    const std::string settings_text = vostrel::settings_text(app_data_file_path("settings.json"));

    // The application: the platform and its windows' icon, the services started, the plugins,
    // the command dispatcher, the tray and the run-event handler.
    shell::gtk::PlatformConfig config{
        (local_data_folder() / std::string(build::identifier)).string(), &shell::embedded_assets(),
        test_script(), test_windows()};
    shell::App app(shell::gtk::make_platform(std::move(config)),
                   std::max(4u, std::thread::hardware_concurrency()));
    shell::gtk::attach(app.platform(), app);
    // The windows' icon: the first (48 x 48) picture of the default tray icon.
    if (auto icon = shell::decode_tray_image(default_tray_icon())) {
        shell::gtk::set_default_window_icon(icon.value());
    }
    app.set_error_reporter([](const std::string& text) { shell::log::error("app", text); });

    // Services start: the log applies its size rule, the store lays its file over the
    // defaults, the window state reads its file.
    if (auto started =
            shell::log::start(roaming / "logs", product + ".log", 40000, shell::log::Level::Info);
        !started) {
        shell::fatal_stop(("error while running the application: " + started.error()).c_str());
    }
    if (auto warning = store->load()) shell::log::warn("shell::store", *warning);
    window_state->load();

    app.manage(store);
    app.manage(autostart);
    app.manage(window_state);
    app.manage(global);
    app.manage(device);
    app.manage(std::make_shared<CommandLine>(CommandLine{arguments}));

    shell::install_log_plugin(app);
    shell::install_store_plugin(app, store);
    shell::install_autostart_plugin(app, autostart);
    shell::install_event_plugin(app);
    shell::install_http_plugin(app);
    auto updater = std::make_shared<shell::updater::Updater>(
        update_config(), std::make_shared<shell::HttpClient>(),
        [&app](std::function<void()> task) { app.workers().submit(std::move(task)); });
    shell::updater::install_updater_plugin(app, updater);
#if VOSTREL_TEST_HOOKS
    shell::install_test_plugin(app);
#endif
    shell::gtk::install_tray_services(app);
    shell::gtk::install_dialog_services(app);
    shell::gtk::install_page_plugins(app);

    app.set_command_handler(
        [&app](shell::CommandCall call) { cmds::dispatch_command(app, std::move(call)); });
    build_system_tray(app, settings_text);
    app.set_run_event_handler([&app](const shell::RunEvent& event) { on_run_event(app, event); });

    // The main loop runs the set-up hook once it is ready; it ends only through an exit road.
    const int code = app.run([&app, settings_text, updater] {
        app_setup(app, settings_text);
        // This version has started: the one an update replaced is no longer needed. The
        // folder's checks are file-system calls too, so they wait on a worker with the removal
        // rather than hold up the first frame.
        app.workers().submit([updater] {
            if (!updater->managed())
                shell::updater::remove_previous_install(updater->install_folder());
        });
    });
    shell::exit_process(code);
}
