#pragma once
// The shell's updater: it checks the build's update endpoint for a newer release and installs
// it over a per-user install folder, verifying the package's minisign signature against the
// build's public key before anything is written where the program lives. It never checks by
// itself; the settings page asks.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "shell/core/http_client.hpp"
#include "shell/core/updater/install_folder.hpp"
#include "shell/core/updater/manifest.hpp"

namespace shell::updater {

struct UpdaterConfig {
    std::string endpoint;              // the manifest's address
    std::string public_key;            // minisign public key, as the build setting gives it
    std::string current_version;       // the running program's version
    std::string target;                // the manifest's platform key, such as "linux-x86_64"
    std::filesystem::path executable;  // the running program as it was started
    bool allow_loopback_http = false;  // test builds: plain http to a loopback update server
    std::chrono::milliseconds manifest_timeout{30000};
    std::chrono::milliseconds package_timeout{30 * 60 * 1000};
};

class Updater {
  public:
    using Work = std::function<void(std::function<void()>)>;  // runs a task off the HTTP thread
    Updater(UpdaterConfig config, std::shared_ptr<HttpClient> http, Work work);

    // Answers {available, version, currentVersion, body, managed}.
    void check(std::function<void(Result<nlohmann::json>)> done);
    // Installs the release the last check offered (or the manifest's, if none was made).
    void download_and_install(std::function<void(Result<void>)> done);

    // True when this program is not a per-user install it may replace (the system's package
    // manager owns it, or it runs from a build folder).
    bool managed() const;
    const std::filesystem::path& install_folder() const { return m_install_folder; }
    void set_install_hooks(InstallHooks hooks) { m_hooks = std::move(hooks); }

  private:
    void fetch_manifest(std::function<void(Result<Manifest>)> done);
    void fetch_package(Manifest manifest, std::function<void(Result<void>)> done);
    Result<void> verify_and_install(const Manifest& manifest, const PackageEntry& entry,
                                    const std::string& package);

    UpdaterConfig m_config;
    std::shared_ptr<HttpClient> m_http;
    Work m_work;
    std::filesystem::path m_install_folder;
    InstallHooks m_hooks;
    std::mutex m_mutex;
    std::optional<Manifest> m_offer;
    bool m_installing = false;
    std::optional<std::string> m_installed;  // version installed by this process
};

}  // namespace shell::updater
