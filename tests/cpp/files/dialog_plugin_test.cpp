#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "shell/core/dialog_plugin.hpp"
#include "tests/cpp/files/fake_dialogs.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using nlohmann::json;
using vostrel::testing::FakeDialogs;

// What a page's call came back with: a value, or a rejection text.
struct Reply {
    std::optional<json> value;
    std::optional<std::string> error;
};

class DialogPlugin : public ::testing::Test {
  protected:
    DialogPlugin() {
        dialogs = std::make_shared<FakeDialogs>();
        shell::manage_dialogs(*fake.app, dialogs);
        shell::register_dialog_plugin(*fake.app);
    }

    Reply call(const std::string& op, json args, const std::string& window = "quick") {
        auto reply = std::make_shared<Reply>();
        shell::Responder responder([reply](shell::Outcome outcome) {
            if (auto* value = std::get_if<json>(&outcome))
                reply->value = *value;
            else
                reply->error = std::get<shell::Rejection>(outcome).message;
        });
        fake.app->handle_call({"plugin:dialog|" + op, std::move(args), window, responder});
        fake.platform->dispatcher_.run_pending();
        return *reply;
    }

    testing_support::FakeApp fake;
    std::shared_ptr<FakeDialogs> dialogs;
};

TEST_F(DialogPlugin, OpenAnswersOnePathAListOrNullAndGrantsReading) {
    dialogs->open_answers = {{"/home/u/a.png"}, {"/home/u/a.png", "/home/u/b.pdf"}, {}, {}};
    const json options = {{"options",
                           {{"filters", {{{"name", "*"}, {"extensions", {"jpg", "png"}}}}},
                            {"defaultPath", "/home/u"},
                            {"title", nullptr}}}};
    EXPECT_EQ(call("open", options, "main").value, json("/home/u/a.png"));
    ASSERT_EQ(dialogs->opens.size(), 1u);
    EXPECT_EQ(dialogs->opens[0].owner, "main");
    EXPECT_EQ(dialogs->opens[0].default_path, "/home/u");
    ASSERT_EQ(dialogs->opens[0].filters.size(), 1u);
    EXPECT_EQ(dialogs->opens[0].filters[0].extensions, (std::vector<std::string>{"jpg", "png"}));
    EXPECT_FALSE(dialogs->opens[0].multiple);

    EXPECT_EQ(call("open", {{"options", {{"multiple", true}}}}).value,
              json({"/home/u/a.png", "/home/u/b.pdf"}));
    EXPECT_EQ(call("open", {{"options", {{"multiple", true}}}}).value, json(nullptr));
    EXPECT_EQ(call("open", json::object()).value, json(nullptr));
    EXPECT_TRUE(dialogs->grants().check_read("/home/u/b.pdf"));
}

TEST_F(DialogPlugin, SaveAnswersThePathAndGrantsOneWrite) {
    dialogs->save_answers = {std::filesystem::path("/home/u/out.txt"), std::nullopt};
    const json options = {{"options",
                           {{"defaultPath", "20260101_shot.txt"},
                            {"filters", {{{"name", "*"}, {"extensions", {"txt"}}}}}}}};
    EXPECT_EQ(call("save", options).value, json("/home/u/out.txt"));
    EXPECT_EQ(dialogs->saves[0].owner, "quick");
    EXPECT_EQ(dialogs->saves[0].default_path, "20260101_shot.txt");
    EXPECT_EQ(call("save", options).value, json(nullptr));
    EXPECT_TRUE(dialogs->grants().take_write("/home/u/out.txt"));
    EXPECT_FALSE(dialogs->grants().take_write("/home/u/out.txt"));
}

TEST_F(DialogPlugin, MessageAskAndConfirmAnswerWhenClosed) {
    dialogs->ask_answers = {true, false};
    EXPECT_EQ(call("message", {{"message", "Saved"}, {"title", nullptr}, {"kind", "error"}}).value,
              json(nullptr));
    EXPECT_EQ(call("ask", {{"message", "Update?"}, {"title", "v1.2"}}).value, json(true));
    EXPECT_EQ(call("confirm", {{"message", "Update now?"}, {"kind", "warning"}}).value,
              json(false));
    ASSERT_EQ(dialogs->messages.size(), 3u);
    EXPECT_EQ(dialogs->messages[0].owner, "quick");
    EXPECT_EQ(dialogs->messages[0].title, "");
    EXPECT_EQ(dialogs->messages[0].kind, shell::MessageKind::Error);
    EXPECT_EQ(dialogs->messages[1].title, "v1.2");
    EXPECT_EQ(dialogs->messages[2].kind, shell::MessageKind::Warning);
    EXPECT_EQ(dialogs->questions,
              (std::vector<shell::QuestionButtons>{shell::QuestionButtons::YesNo,
                                                   shell::QuestionButtons::OkCancel}));
}

TEST_F(DialogPlugin, BadArgumentsAndUnknownOperationsAreRejected) {
    const std::vector<std::tuple<std::string, json, std::string>> cases = {
        {"message",
         {{"message", 5}},
         "invalid args for plugin:dialog|message: `message` must be a text"},
        {"ask",
         {{"message", "x"}, {"kind", "fatal"}},
         "invalid args for plugin:dialog|ask: `kind` must be \"info\", \"warning\" or \"error\", "
         "not \"fatal\""},
        {"open",
         {{"options", "all"}},
         "invalid args for plugin:dialog|open: `options` must be an object"},
        {"open",
         {{"options", {{"filters", {{{"name", "*"}, {"extensions", "png"}}}}}}},
         "invalid args for plugin:dialog|open: `extensions` of a filter must be a list of texts"},
        {"save",
         {{"options", {{"multiple", true}, {"title", false}}}},
         "invalid args for plugin:dialog|save: `title` must be a text"},
        {"pick", json::object(), "plugin:dialog|pick is not a dialog operation"},
    };
    for (const auto& [op, args, error] : cases) EXPECT_EQ(call(op, args).error, error) << op;
    EXPECT_TRUE(dialogs->opens.empty());
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(DialogPlugin, CallsFromAnotherThreadWaitForTheMainLoop) {
    auto reply = std::make_shared<Reply>();
    shell::Responder responder(
        [reply](shell::Outcome outcome) { reply->value = std::get<json>(outcome); });
    std::thread([&] {
        fake.app->handle_call({"plugin:dialog|message", {{"message", "hi"}}, "quick", responder});
    }).join();
    EXPECT_TRUE(dialogs->messages.empty());
    fake.platform->dispatcher_.run_pending();
    EXPECT_EQ(reply->value, json(nullptr));
}

}  // namespace

namespace {

TEST(FilePatterns, ExtensionsMatchInAnyLetterCase) {
    EXPECT_EQ(shell::any_case_pattern("jpg"), "*.[jJ][pP][gG]");
    EXPECT_EQ(shell::any_case_pattern("tar.gz"), "*.[tT][aA][rR].[gG][zZ]");
    EXPECT_EQ(shell::any_case_pattern("mp4"), "*.[mM][pP]4");
    EXPECT_EQ(shell::any_case_pattern("a[1]"), "*.[aA][[]1[]]");
    EXPECT_EQ(shell::any_case_pattern("*"), "*");
    EXPECT_EQ(shell::any_case_pattern(""), "*");
}

TEST(FilePatterns, OnlyASingleRealExtensionIsAddedToTypedNames) {
    using F = std::vector<shell::FileFilter>;
    EXPECT_EQ(shell::single_extension(F{{"*", {"txt"}}}), "txt");
    EXPECT_EQ(shell::single_extension(F{{"*", {"jpg", "png"}}}), "");
    EXPECT_EQ(shell::single_extension(F{{"*", {"*"}}}), "");
    EXPECT_EQ(shell::single_extension(F{{"a", {"txt"}}, {"b", {"md"}}}), "");
    EXPECT_EQ(shell::single_extension(F{}), "");
}

}  // namespace
