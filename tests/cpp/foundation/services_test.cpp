// The embedded-content lookup and policy, start at login, and the window-state file.
#include <brotli/encode.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "shell/core/assets.hpp"
#include "shell/core/autostart.hpp"
#include "shell/core/window_state.hpp"
#include "tests/cpp/foundation/temp_folder.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using testing_support::TempFolder;

std::string brotli(const std::string& data) {
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size()) + 16;
    std::string out(size, '\0');
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                          reinterpret_cast<const uint8_t*>(data.data()), &size,
                          reinterpret_cast<uint8_t*>(out.data()));
    out.resize(size);
    return out;
}

TEST(Assets, LookupFallsBackToTheIndexAndDecompresses) {
    const std::string index = "<!doctype html><p>index</p>";
    const std::string script = "console.log(1)";
    const std::string blob = brotli(index) + brotli(script);
    const shell::AssetEntry entries[] = {
        {"/index.html", "text/html; charset=utf-8", 0, brotli(index).size(), index.size()},
        {"/static/js/main.js", "text/javascript; charset=utf-8", brotli(index).size(),
         brotli(script).size(), script.size()},
    };
    const shell::AssetTable table{entries, 2, reinterpret_cast<const unsigned char*>(blob.data()),
                                  ""};
    EXPECT_EQ(shell::find_asset(table, "/static/js/main.js?v=1"), &entries[1]);
    EXPECT_EQ(shell::find_asset(table, "/quick"), &entries[0]);
    EXPECT_EQ(shell::find_asset(table, "/"), &entries[0]);
    EXPECT_EQ(shell::asset_bytes(table, entries[1]).value(), script);
    shell::AssetEntry damaged = entries[1];
    damaged.size -= 2;
    EXPECT_FALSE(shell::asset_bytes(table, damaged).has_value());
}

// The embedded blob is part of the executable's file mapping: once an entry's pages are handed
// back, the next request reads the same bytes again from the file.
TEST(Assets, AReleasedEntryReadsTheSameAgain) {
    // Bytes that do not compress, so the packed entry covers whole pages.
    std::string script(4 * 4096, '\0');
    std::uint32_t state = 2463534242u;
    for (char& c : script) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        c = char(state);
    }
    const std::string packed = brotli(script);
    ASSERT_GT(packed.size(), 3u * 4096);
    TempFolder folder;
    const auto file = folder.write("blob", packed);
    const int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* mapped = mmap(nullptr, packed.size(), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    const shell::AssetEntry entry{"/static/js/big.js", "text/javascript; charset=utf-8", 0,
                                  packed.size(), script.size()};
    const shell::AssetTable table{&entry, 1, static_cast<const unsigned char*>(mapped), ""};
    EXPECT_EQ(shell::asset_bytes(table, entry).value(), script);
    shell::release_compressed_pages(table, entry);
    EXPECT_EQ(shell::asset_bytes(table, entry).value(), script);
    munmap(mapped, packed.size());
}

TEST(Assets, MimeTypesAndPolicy) {
    EXPECT_STREQ(shell::mime_type_for("/a/b.MJS"), "text/javascript; charset=utf-8");
    EXPECT_STREQ(shell::mime_type_for("x.wasm"), "application/wasm");
    EXPECT_STREQ(shell::mime_type_for("model.bin"), "application/octet-stream");
    EXPECT_STREQ(shell::mime_type_for("noext"), "application/octet-stream");
    EXPECT_EQ(shell::content_security_policy("'sha256-abc='"),
              "script-src 'unsafe-eval' 'self' blob: 'sha256-abc='; img-src 'self' data: https:; "
              "default-src blob: data: filesystem: app: 'unsafe-eval' 'unsafe-inline' 'self'");
}

TEST(Assets, InlineScriptsAreHashedAsWritten) {
    // Hashes of "alert(1)" and "\nx()\n" and "y()" (sha256, Base64).
    const std::string html =
        "<html><script>alert(1)</script><SCRIPT type=\"module\">\nx()\n</SCRIPT>"
        "<script data-src=\"a\">y()</script><script src=\"/a.js\"></script>"
        "<script\ttype=module SRC='/b.js'></script></html>";
    EXPECT_EQ(shell::inline_script_hashes(html),
              (std::vector<std::string>{"'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='",
                                        "'sha256-F4wm3/HuV6MrPWziU0ZEzTNInvfl5dk7Nc+6nvtdZFo='",
                                        "'sha256-nwG+cZ8J4yZ7RZ4RWxVDwCwkMn9GJelY2VgKXNi2Uvk='"}));
    EXPECT_TRUE(shell::inline_script_hashes("<script src=/x.js></script><p>no code</p>").empty());
}

TEST(Autostart, EntryRunsTheQuotedExecutableHidden) {
    TempFolder dir;
    shell::Autostart autostart(dir.path() / "autostart/vostrel.desktop", "Vostrel",
                               "/opt/my apps/vo$trel", {"--hidden"});
    EXPECT_FALSE(autostart.is_enabled());
    ASSERT_TRUE(autostart.enable());
    EXPECT_TRUE(autostart.is_enabled());
    const std::string text = dir.read("autostart/vostrel.desktop");
    EXPECT_NE(text.find("Exec=\"/opt/my apps/vo\\$trel\" --hidden\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    ASSERT_TRUE(autostart.disable());
    EXPECT_FALSE(autostart.is_enabled());
    EXPECT_TRUE(autostart.disable());  // already off is no error
}

TEST(WindowState, SavesIncludedWindowsAndRestoresWithoutShowing) {
    TempFolder dir;
    testing_support::FakeWindows windows;
    for (const std::string label : {"main", "settings"}) {
        shell::WindowSpec spec;
        spec.label = label;
        spec.visible = false;
        ASSERT_TRUE(windows.build(spec));
    }
    windows.geometries["main"] = {10, 20, 1000, 700, false};
    windows.geometries["settings"] = {1, 2, 800, 500, false};
    shell::WindowState state(dir.path() / ".window-state", {"permissions", "settings", "login"});
    ASSERT_TRUE(state.save(windows));

    shell::WindowState again(dir.path() / ".window-state", {"permissions", "settings", "login"});
    again.load();
    EXPECT_FALSE(again.saved("settings").has_value());
    ASSERT_TRUE(again.saved("main").has_value());
    windows.geometries.clear();
    again.restore(windows, "main");
    EXPECT_EQ(windows.geometries["main"].width, 1000);
    EXPECT_TRUE(windows.fake("main")->calls.empty());  // nothing shown

    // A damaged file restores nothing and never stops the start; entries of the wrong shape
    // are skipped one by one.
    for (const std::string damaged :
         {"{not json", "[1]",
          R"({"main":{"x":0,"y":0,"width":100,"height":100,"maximized":"yes"}})",
          R"({"main":{"x":"0","y":0,"width":100,"height":100}})",
          R"({"main":{"x":0,"y":0,"width":0,"height":100}})", R"({"main":[1,2,3,4]})"}) {
        dir.write(".window-state", damaged);
        EXPECT_NO_THROW(again.load()) << damaged;
        EXPECT_FALSE(again.saved("main").has_value()) << damaged;
    }
    dir.write(".window-state",
              R"({"main":7,"quick":{"x":-5,"y":3,"width":640,"height":480,"maximized":true}})");
    again.load();
    ASSERT_TRUE(again.saved("quick").has_value());
    EXPECT_TRUE(again.saved("quick")->maximized);
}

}  // namespace
