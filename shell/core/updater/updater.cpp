/*
 * Drives an update from manifest to installed folder through asynchronous steps that each pass a
 * Result to a callback. A check fetches the manifest and remembers its offer; an install uses that
 * offer or fetches a manifest, downloads the package, and verifies and installs it through the
 * work runner. The mutex guards the offer and the two install states, and is released before
 * callbacks run. Pending callbacks hold a plain pointer to the Updater, so it must outlive them.
 */
#include "shell/core/updater/updater.hpp"

#include "shell/core/log.hpp"
#include "shell/core/updater/minisign.hpp"

namespace shell::updater {
namespace {

constexpr std::size_t manifest_limit = std::size_t{1} << 20;

// Nothing but status 200 counts as success; even a 204 becomes an error. `what` begins the
// message, so callers pass a phrase such as "the update manifest".
Result<std::string> body_of(Result<HttpResponse> result, const std::string& what) {
    if (!result) return make_error(what + " could not be downloaded: " + result.error());
    if (result.value().status != 200)
        return make_error(what + " could not be downloaded: the server answered HTTP " +
                          std::to_string(result.value().status));
    return std::move(result.value().body);
}

}  // namespace

Updater::Updater(UpdaterConfig config, std::shared_ptr<HttpClient> http, Work work)
    : m_config(std::move(config)), m_http(std::move(http)), m_work(std::move(work)) {
    // Reads m_config because the parameter `config` has already been moved from.
    m_install_folder = m_config.executable.parent_path();
}

// The folder is examined anew on each call, so the answer follows changes on disk.
bool Updater::managed() const {
    return !is_per_user_install(m_install_folder);
}

// `done` may run before this returns, when the endpoint is refused, or later from the HTTP
// client's callback. Callers must not hold m_mutex here.
void Updater::fetch_manifest(std::function<void(Result<Manifest>)> done) {
    if (auto ok = check_endpoint(m_config.endpoint, m_config.allow_loopback_http); !ok)
        return done(make_error(ok.error()));
    HttpRequest request;
    request.url = m_config.endpoint;
    request.timeout = m_config.manifest_timeout;
    m_http->start(std::move(request), [done = std::move(done)](Result<HttpResponse> result) {
        auto body = body_of(std::move(result), "the update manifest");
        if (!body) return done(make_error(body.error()));
        if (body.value().size() > manifest_limit)
            return done(make_error("the update manifest is larger than 1 MiB"));
        done(parse_manifest(body.value()));
    });
}

void Updater::check(std::function<void(Result<nlohmann::json>)> done) {
    fetch_manifest([this, done = std::move(done)](Result<Manifest> manifest) {
        if (!manifest) return done(make_error(manifest.error()));
        const auto current = parse_semver(m_config.current_version);
        if (!current) return done(make_error("the running version is not a semantic version"));
        const Manifest& offer = manifest.value();
        // Both conditions are needed: with 0.2.8 running, an offered 0.2.8 is not available, nor
        // is 0.3.0 without an entry for this target.
        const bool available =
            offer.version > *current && offer.platforms.count(m_config.target) > 0;
        {
            // The offer is stored even when it is not available, which is why fetch_package
            // repeats the tests. The lock ends before `done`, so the callback may call the Updater
            // again without deadlock.
            std::lock_guard lock(m_mutex);
            m_offer = offer;
        }
        done(nlohmann::json{{"available", available},
                            {"version", offer.version.text()},
                            {"currentVersion", m_config.current_version},
                            {"body", offer.notes},
                            {"managed", managed()}});
    });
}

void Updater::download_and_install(std::function<void(Result<void>)> done) {
    // Tested before m_installing is set, since this return does not go through `finish`.
    if (managed()) {
        return done(make_error(
            "this copy of the program is not a per-user install: the system's package manager "
            "updates it"));
    }
    std::optional<Manifest> offer;
    {
        std::lock_guard lock(m_mutex);
        // Testing both states and setting the flag under one lock keeps two simultaneous calls
        // from both starting an install.
        if (m_installed)
            return done(make_error("version " + *m_installed +
                                   " is already installed: restart the program to use it"));
        if (m_installing) return done(make_error("an update is already being installed"));
        // From here on each outcome must reach `finish`; otherwise the flag stays set and later
        // calls are refused.
        m_installing = true;
        offer = m_offer;
    }
    // Clears the flag before calling `done`, so a callback may retry at once after a failure.
    // After a success m_installed blocks further installs by this object.
    auto finish = [this, done = std::move(done)](Result<void> result, std::string version) {
        {
            std::lock_guard lock(m_mutex);
            m_installing = false;
            if (result) m_installed = version;
        }
        if (result)
            log::info("shell::updater", "version " + version + " installed");
        else
            log::warn("shell::updater", "update failed: " + result.error());
        done(std::move(result));
    };
    if (offer)
        return fetch_package(std::move(*offer), [finish, v = offer->version.text()](
                                                    Result<void> r) { finish(std::move(r), v); });
    fetch_manifest([this, finish](Result<Manifest> manifest) {
        if (!manifest) return finish(make_error(manifest.error()), "");
        // Taken before the next statement moves the manifest away.
        const std::string version = manifest.value().version.text();
        fetch_package(std::move(manifest.value()),
                      [finish, version](Result<void> r) { finish(std::move(r), version); });
    });
}

void Updater::fetch_package(Manifest manifest, std::function<void(Result<void>)> done) {
    // Equal versions are refused as well as older ones, so 0.2.8 is not reinstalled over 0.2.8. An
    // unreadable running version also ends here.
    const auto current = parse_semver(m_config.current_version);
    if (!current || !(manifest.version > *current))
        return done(make_error("version " + manifest.version.text() +
                               " is not newer than the running version " +
                               m_config.current_version + ": nothing is installed"));
    const auto entry = manifest.platforms.find(m_config.target);
    if (entry == manifest.platforms.end())
        return done(make_error("the update manifest has no package for " + m_config.target));
    // The package address comes from the manifest, so it gets its own check. The path rule for the
    // endpoint does not apply to it.
    if (auto ok = check_fetch_url(entry->second.url, m_config.allow_loopback_http); !ok)
        return done(make_error(ok.error()));
    HttpRequest request;
    request.url = entry->second.url;
    request.timeout = m_config.package_timeout;
    // `entry` still refers to its element after the manifest is moved, because moving a std::map
    // keeps its iterators valid. The lambda is mutable so that it can move its captures on into
    // the work task.
    m_http->start(std::move(request), [this, manifest = std::move(manifest), entry = entry->second,
                                       done =
                                           std::move(done)](Result<HttpResponse> result) mutable {
        auto body = body_of(std::move(result), "the update package");
        if (!body) return done(make_error(body.error()));
        // Hashing and unpacking tens of megabytes must not hold up the network thread.
        m_work([this, manifest = std::move(manifest), entry = std::move(entry),
                package = std::move(body.value()), done = std::move(done)] {
            // An exception from verifying or installing becomes an ordinary error, so `done` still
            // runs and the installing flag is cleared.
            try {
                done(verify_and_install(manifest, entry, package));
            } catch (const std::exception& error) {
                done(make_error(std::string("the update could not be installed: ") + error.what()));
            }
        });
    });
}

// The order is the rule to keep: nothing reaches install_package until the signature over these
// exact bytes and the version in the trusted comment have been checked.
Result<void> Updater::verify_and_install(const Manifest& manifest, const PackageEntry& entry,
                                         const std::string& package) {
    const auto key = parse_minisign_key(m_config.public_key);
    if (!key) return make_error("the update cannot be verified: " + key.error());
    const auto signature = parse_minisign_signature(entry.signature);
    if (!signature) return make_error("the update is refused: " + signature.error());
    const auto trusted = verify_minisign(package, signature.value(), key.value());
    if (!trusted) return make_error("the update is refused: " + trusted.error());
    // If the manifest offers 0.3.0 but the comment says "version:0.2.5", the package is refused
    // even though its signature verifies. The text includes any pre-release and build part, so the
    // comment must carry them too.
    if (!trusted_comment_names_version(trusted.value(), manifest.version.text()))
        return make_error("the update is refused: its signature is for another version than " +
                          manifest.version.text());
    // The new folder must hold a program with the running executable's file name.
    return install_package(m_install_folder, package, m_config.executable.filename().string(),
                           m_hooks);
}

}  // namespace shell::updater
