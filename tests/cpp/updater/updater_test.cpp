/*
 * Runs an updater end to end against a loopback HTTP server. The fixture lays out version 0.2.7 in
 * a temporary folder, publishes a manifest with a signed 0.2.8 archive, and turns the updater's
 * callbacks into plain return values; the install tests then run the program on disk to see which
 * version is really there. What the server holds at the moment of a request decides the outcome,
 * so a test publishes before it calls check or install. The last tests need no server: they cover
 * the address rules, manifest parsing and the plugin commands that pages call.
 */
#include "shell/core/updater/updater.hpp"

#include <gtest/gtest.h>

#include <future>

#include "shell/core/updater/updater_plugin.hpp"
#include "tests/cpp/foundation/temp_folder.hpp"
#include "tests/cpp/http/loopback_server.hpp"
#include "tests/cpp/page_plugins/page_plugin_call.hpp"
#include "tests/cpp/support/fake_platform.hpp"
#include "tests/cpp/updater/test_packages.hpp"

namespace {

namespace fs = std::filesystem;
using namespace shell::updater;
using nlohmann::json;
using testing_support::install_entries;
using testing_support::make_archive;
using testing_support::make_key;
using testing_support::minisign;
using testing_support::run;

// Builds the tab-separated comment that is signed along with the package. The version field lets
// an install notice a genuine signature that belongs to a different release than the manifest
// claims.
std::string comment_for(const std::string& version) {
    return "timestamp:1767182400\tfile:vostrel.tar.gz\tversion:" + version;
}

// GoogleTest builds a new fixture object for every test, so folder, server, key and installed
// program are never shared between tests. Within one test they are, which matters to the tests
// that loop over cases.
class UpdaterFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& e : install_entries("0.2.7")) {
            if (e.type != AE_IFREG) continue;
            temp.write("opt/" + e.path, e.content);
            // The mode has to be carried over as well as the content, because the tests execute
            // the installed file.
            fs::permissions(temp.path() / "opt" / e.path, fs::perms(e.mode));
        }
        package = make_archive(install_entries("0.2.8"));
    }

    // Serves a manifest offering `version` with `signature` for the package served as-is.
    void offer(const std::string& version, const std::string& signature,
               const std::string& target = "linux-test") {
        // Serving a path again replaces what it returned before. Tests rely on this to call offer
        // several times, or to override one of its two answers afterwards.
        server.serve("/pkg.tar.gz", package);
        server.serve(
            "/updater/update.json",
            json{{"version", version},
                 {"notes", "Line one\n<b>not markup</b>"},
                 {"platforms",
                  {{target, {{"url", server.url("/pkg.tar.gz")}, {"signature", signature}}}}}}
                .dump());
    }

    // Tasks run inline on the calling thread through the last argument, so no worker thread has to
    // be managed here. Loopback http must be allowed explicitly, since the address check otherwise
    // demands https.
    Updater make(const std::string& public_key) {
        UpdaterConfig config;
        config.endpoint = server.url("/updater/update.json");
        config.public_key = public_key;
        config.current_version = "0.2.7";
        config.target = "linux-test";
        config.executable = program;
        config.allow_loopback_http = true;
        return Updater(config, http, [](std::function<void()> task) { task(); });
    }

    // The callback captures the local promise by reference. That holds because get() blocks until
    // the callback has delivered its answer, so the promise outlives its use; a callback that
    // never came would hang the test.
    shell::Result<json> check(Updater& updater) {
        std::promise<shell::Result<json>> answer;
        updater.check([&](shell::Result<json> r) { answer.set_value(std::move(r)); });
        return answer.get_future().get();
    }
    shell::Result<void> install(Updater& updater) {
        std::promise<shell::Result<void>> answer;
        updater.download_and_install(
            [&](shell::Result<void> r) { answer.set_value(std::move(r)); });
        return answer.get_future().get();
    }

    testing_support::TempFolder temp;
    // Initialised from temp, so it must stay declared after it: members are built in declaration
    // order.
    fs::path program = temp.path() / "opt" / "vostrel" / "vostrel";
    vostrel::testing::LoopbackServer server;
    std::shared_ptr<shell::HttpClient> http = std::make_shared<shell::HttpClient>();
    testing_support::TestKey key = make_key();
    std::string package;
};

TEST_F(UpdaterFlow, ChecksThenInstallsAVerifiedNewerVersion) {
    offer("0.2.8", minisign(key, package, true, comment_for("0.2.8")));
    Updater updater = make(key.pub_line());
    const auto answer = check(updater);
    ASSERT_TRUE(answer) << answer.error();
    // Comparing the whole object also catches missing or additional fields. The notes come back
    // unchanged as body, with line break and angle brackets intact.
    EXPECT_EQ(answer.value(), (json{{"available", true},
                                    {"version", "0.2.8"},
                                    {"currentVersion", "0.2.7"},
                                    {"body", "Line one\n<b>not markup</b>"},
                                    {"managed", false}}));
    const auto installed = install(updater);
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(run(program), "0.2.8\n");
    // One installation per run: the next one waits for the restart.
    const auto again = install(updater);
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().find("already installed"), std::string::npos) << again.error();
}

TEST_F(UpdaterFlow, OnlyANewerVersionForThisPlatformIsAvailable) {
    const std::string sig = minisign(key, package, true, comment_for("0.2.8"));
    // Same version, older version, and a newer one that has no package for this target. All three
    // are ordinary answers with available set to false, not errors, and they still report the
    // offered version.
    for (const auto& [version, target] : std::vector<std::pair<std::string, std::string>>{
             {"0.2.7", "linux-test"}, {"0.2.6", "linux-test"}, {"0.2.8", "linux-other"}}) {
        offer(version, sig, target);
        Updater updater = make(key.pub_line());
        const auto answer = check(updater);
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_FALSE(answer.value()["available"]) << version << " " << target;
        EXPECT_EQ(answer.value()["version"], version);
    }
}

TEST_F(UpdaterFlow, RefusedUpdatesLeaveTheInstalledProgramUntouched) {
    std::string tampered = package;
    // Flips one bit in the middle byte. The length stays the same, so a size comparison would not
    // notice the change.
    tampered[tampered.size() / 2] ^= 0x20;
    const auto other = make_key();
    struct Case {
        const char* name;
        std::string version, signature, served_package, public_key, error;
    };
    // Each row spoils one condition and keeps the others valid, so the expected text shows which
    // check refused. For example, "not newer" offers 0.2.7 over 0.2.7 with a matching signature
    // and comment, while "signed for another version" offers 0.2.8 with a valid signature whose
    // comment says 0.2.6.
    const std::vector<Case> cases = {
        {"tampered package", "0.2.8", minisign(key, package, true, comment_for("0.2.8")), tampered,
         key.pub_line(), "does not verify"},
        {"signed by another key", "0.2.8", minisign(other, package, true, comment_for("0.2.8")),
         package, key.pub_line(), "another key"},
        {"not newer", "0.2.7", minisign(key, package, true, comment_for("0.2.7")), package,
         key.pub_line(), "not newer"},
        {"signed for another version", "0.2.8", minisign(key, package, false, comment_for("0.2.6")),
         package, key.pub_line(), "for another version"},
        {"no key in this build", "0.2.8", minisign(key, package, true, comment_for("0.2.8")),
         package, "", "cannot be verified"},
    };
    for (const auto& c : cases) {
        offer(c.version, c.signature);
        // Must follow offer, which has just put the intact package at this path; in the reverse
        // order the tampered case would be served good bytes.
        server.serve("/pkg.tar.gz", c.served_package);
        Updater updater = make(c.public_key);
        // No check comes first: install has to work from the manifest by itself.
        const auto result = install(updater);
        ASSERT_FALSE(result) << c.name;
        EXPECT_NE(result.error().find(c.error), std::string::npos)
            << c.name << ": " << result.error();
        // All cases share one installed program, so it is run after each of them to tie an
        // unwanted replacement to the case that caused it.
        EXPECT_EQ(run(program), "0.2.7\n") << c.name;
    }
}

TEST_F(UpdaterFlow, NetworkAndManifestFailuresAreTexts) {
    Updater updater = make(key.pub_line());
    server.serve("/updater/update.json", "<html>not json</html>");
    auto answer = check(updater);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "the update manifest is not a JSON object");

    offer("0.2.8", minisign(key, package, true, comment_for("0.2.8")));
    // Replaces the manifest that offer just published with one whose package address answers 404.
    // The signature "x" is not valid either, but the download fails before it matters. The same
    // updater is used as above, so a failed check must not block a later install.
    server.serve("/updater/update.json",
                 json{{"version", "0.2.8"},
                      {"platforms",
                       {{"linux-test", {{"url", server.url("/status/404")}, {"signature", "x"}}}}}}
                     .dump());
    const auto result = install(updater);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("HTTP 404"), std::string::npos) << result.error();
    EXPECT_EQ(run(program), "0.2.7\n");
}

TEST_F(UpdaterFlow, AFolderThatIsNoPerUserInstallIsNeverReplaced) {
    // The marker file is what makes a folder count as a per-user install. Without it the update is
    // still reported as available, but managed turns true and installing is refused.
    fs::remove(program.parent_path() / per_user_marker);
    offer("0.2.8", minisign(key, package, true, comment_for("0.2.8")));
    Updater updater = make(key.pub_line());
    const auto answer = check(updater);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer.value()["available"]);
    EXPECT_TRUE(answer.value()["managed"]);
    const auto result = install(updater);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("package manager"), std::string::npos) << result.error();
    EXPECT_EQ(run(program), "0.2.7\n");
    // The single request is the manifest fetched by check. Install must therefore refuse before it
    // contacts the server at all.
    EXPECT_TRUE(server.requests().size() == 1) << "only the manifest was fetched";
}

TEST(UpdateAddresses, HttpsOnlyExceptLoopbackInTestBuilds) {
    struct Case {
        const char* url;
        bool loopback_allowed, ok;
    };
    // The scheme is matched without regard to case, and a query is accepted. The path must end in
    // /updater/update.json, so a prefix such as /app passes while a .bak suffix does not. The flag
    // admits http for loopback hosts only: 127.0.0.1.example.org merely begins like one and is
    // refused, as are file and ftp. A user name and password in the address are refused even with
    // https.
    for (const auto& c : std::vector<Case>{
             {"https://updates.example.org/app/updater/update.json", false, true},
             {"HTTPS://updates.example.org/updater/update.json?x=1", false, true},
             {"http://127.0.0.1:8080/updater/update.json", true, true},
             {"http://localhost/updater/update.json", true, true},
             {"http://[::1]:9/updater/update.json", true, true},
             {"http://127.0.0.1:8080/updater/update.json", false, false},
             {"http://updates.example.org/updater/update.json", true, false},
             {"http://127.0.0.1.example.org/updater/update.json", true, false},
             {"https://user:pw@updates.example.org/updater/update.json", false, false},
             {"https://updates.example.org/update.json", false, false},
             {"https://updates.example.org/updater/update.json.bak", false, false},
             {"file:///updater/update.json", true, false},
             {"ftp://updates.example.org/updater/update.json", true, false},
         }) {
        EXPECT_EQ(bool(check_endpoint(c.url, c.loopback_allowed)), c.ok) << c.url;
    }
}

TEST(UpdateManifest, NeedsAVersionAndPackagesWithAddressAndSignature) {
    // In order: no version, a malformed version, no platforms, notes that are not text, a package
    // without signature, and an array instead of an object.
    for (const char* text :
         {R"({"platforms": {}})", R"({"version": "v1.0", "platforms": {}})",
          R"({"version": "1.0.0"})", R"({"version": "1.0.0", "notes": 5, "platforms": {}})",
          R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"url": "https://x"}}})", "[]"}) {
        EXPECT_FALSE(parse_manifest(text)) << text;
    }
    // Notes may be left out, although a wrong type is refused above, and the additional pub_date
    // does no harm.
    const auto manifest = parse_manifest(
        R"({"version": "1.0.0", "pub_date": "2026-12-31", "platforms": {"linux-x86_64": {"url": "https://x/p", "signature": "s"}}})");
    ASSERT_TRUE(manifest) << manifest.error();
    EXPECT_EQ(manifest.value().notes, "");
    EXPECT_EQ(manifest.value().platforms.at("linux-x86_64").url, "https://x/p");
    EXPECT_TRUE(trusted_comment_names_version("timestamp:1\tfile:a\tversion:1.0.0", "1.0.0"));
    // The version has to match the whole field: 1.0.0-rc.1 begins with 1.0.0 but is another
    // release. Likewise, in the next line, xversion contains the field name without being it.
    EXPECT_FALSE(trusted_comment_names_version("timestamp:1\tversion:1.0.0-rc.1", "1.0.0"));
    EXPECT_FALSE(trusted_comment_names_version("xversion:1.0.0", "1.0.0"));
}

}  // namespace

namespace {

TEST(UpdaterPlugin, RoutesBothOperationsAndNamesAnUnknownOne) {
    testing_support::TempFolder temp;
    shell::App app{std::make_unique<testing_support::FakePlatform>(), 2};
    UpdaterConfig config;
    config.endpoint = "http://example.org/updater/update.json";  // refused: not https
    config.current_version = "0.2.7";
    config.executable = temp.path() / "vostrel";  // no marker: not a per-user install
    install_updater_plugin(app,
                           std::make_shared<Updater>(config, std::make_shared<shell::HttpClient>(),
                                                     [](std::function<void()> t) { t(); }));
    using testing_support::call_plugin;
    using testing_support::rejection;
    EXPECT_EQ(rejection(call_plugin(app, "plugin:updater|check", json::object())),
              "the update address must use https: http://example.org/updater/update.json");
    // The address is just as unacceptable here, yet the answer concerns the package manager, so
    // the install location is tested before the address.
    EXPECT_NE(rejection(call_plugin(app, "plugin:updater|download_and_install", json::object()))
                  .find("package manager"),
              std::string::npos);
    // An operation the plugin does not know is rejected with its full command name.
    EXPECT_EQ(rejection(call_plugin(app, "plugin:updater|install", json::object())),
              "plugin:updater|install not found");
}

}  // namespace
