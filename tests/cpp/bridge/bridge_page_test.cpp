// The page side of the bridge, run under Node against a fake message channel and scheme: how
// replies settle calls, how a large reply handed over by script is claimed, and when the page
// falls back to fetching it from the scheme.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// The script as the shell injects it, cut from its source.
std::string page_script() {
    std::ifstream in(std::string(VOSTREL_SOURCE_DIR) + "/shell/gtk/bridge_script.cpp");
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    const auto begin = source.find("R\"JS(") + 5;
    std::string script = source.substr(begin, source.find(")JS\"", begin) - begin);
    script.replace(script.find("LABEL"), 5, "\"main\"");
    return script;
}

constexpr const char* harness = R"JS(
const vm = require('vm');
const fs = require('fs');
const posted = [];
const fetched = [];
const parked = { 'app://localhost/__event/9': '{"ok":[1,2]}', 'app://localhost/__event/3': '{"ok":"from the scheme"}' };
const window = { webkit: { messageHandlers: { vostrel: {
  postMessage: (text) => new Promise((resolve) => posted.push({ text, resolve })) } } } };
const fetch = (url) => { fetched.push(url); return Promise.resolve({ ok: true, text: () => Promise.resolve(parked[url]) }); };
vm.runInNewContext(fs.readFileSync(process.argv[2], 'utf8'), { window, fetch, console });
const ipc = window.__VOSTREL_IPC__;
const settle = (p) => p.then((v) => ({ ok: v }), (e) => ({ err: e }));
const tick = () => new Promise((r) => setImmediate(r));
(async () => {
  const out = {};
  let call = settle(ipc.invoke('g_read', { key: 'k' }));
  out.sent = posted[0].text;
  posted.shift().resolve('{"ok":5}');
  out.small = await call;
  call = settle(ipc.invoke('g_read', {}));
  posted.shift().resolve('{"err":"bad key"}');
  out.rejected = await call;
  // A large reply handed over by script ahead of the reply that names it.
  ipc.deliverAnswer(['3', { ok: 'left by a page that has gone' }]);
  ipc.deliverAnswer(['7', { ok: 'delivered' }]);
  call = settle(ipc.invoke('g_read', {}));
  posted.shift().resolve('{"parked":"7"}');
  out.delivered = await call;
  // Not handed over (its script could not run): fetched from the scheme.
  call = settle(ipc.invoke('g_read', {}));
  posted.shift().resolve('{"parked":"9"}');
  out.fetched = await call;
  // The older text left behind went when 7 was claimed, so 3 comes from the scheme too.
  call = settle(ipc.invoke('g_read', {}));
  posted.shift().resolve('{"parked":"3"}');
  out.orphan = await call;
  out.urls = fetched.slice();
  const events = [];
  ipc.listen('e', (e) => events.push(e));
  ipc.deliverEvent(['e', { a: [1] }]);
  ipc.deliverEvent(['other', 1]);
  out.events = events;
  call = settle(ipc.invoke('x', { big: 'y'.repeat(70000) }));
  await tick();
  out.largeCallPosted = posted.length;
  out.largeCallUrl = fetched[fetched.length - 1];
  console.log(JSON.stringify(out));
})();
)JS";

TEST(BridgePage, SettlesRepliesClaimsHandedOverOnesAndFallsBackToTheScheme) {
    if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no node";
    const auto folder = std::filesystem::temp_directory_path() / "vostrel-bridge-page-test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "bridge.js") << page_script();
    std::ofstream(folder / "harness.js") << harness;
    const std::string command =
        "node " + (folder / "harness.js").string() + " " + (folder / "bridge.js").string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) text += buffer.data();
    pclose(pipe);
    std::filesystem::remove_all(folder);

    const auto out = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(out.is_object()) << text;
    EXPECT_EQ(out["sent"], "{\"cmd\":\"g_read\",\"args\":{\"key\":\"k\"}}");
    EXPECT_EQ(out["small"], nlohmann::json({{"ok", 5}}));
    EXPECT_EQ(out["rejected"], nlohmann::json({{"err", "bad key"}}));
    EXPECT_EQ(out["delivered"], nlohmann::json({{"ok", "delivered"}}));
    EXPECT_EQ(out["fetched"], nlohmann::json({{"ok", {1, 2}}}));
    EXPECT_EQ(out["orphan"], nlohmann::json({{"ok", "from the scheme"}}));
    EXPECT_EQ(out["urls"],
              nlohmann::json({"app://localhost/__event/9", "app://localhost/__event/3"}));
    EXPECT_EQ(out["events"], nlohmann::json::parse(R"([{"event":"e","payload":{"a":[1]}}])"));
    EXPECT_EQ(out["largeCallPosted"], 0);
    EXPECT_EQ(out["largeCallUrl"], "app://localhost/__ipc/x");
}

}  // namespace
