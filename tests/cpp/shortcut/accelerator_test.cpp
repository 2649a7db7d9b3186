#include "shell/core/accelerator.hpp"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    const char* normalized;
    const char* gtk;
};

TEST(Accelerator, ParsesTheGrammarAndNormalises) {
    const Case cases[] = {
        {"Ctrl+Alt+A", "Control+Alt+A", "<Control><Alt>a"},
        {"ctrl+alt+a", "Control+Alt+A", "<Control><Alt>a"},
        {"  CONTROL  +  alt+ a ", "Control+Alt+A", "<Control><Alt>a"},
        {"Alt+Control+A", "Control+Alt+A", "<Control><Alt>a"},
        {"Shift+F5", "Shift+F5", "<Shift>F5"},
        {"F1", "F1", "F1"},
        {"f24", "F24", "F24"},
        {"F12", "F12", "F12"},
        {"Option+Cmd+7", "Super+Alt+7", "<Super><Alt>7"},
        {"Command+Shift+Z", "Super+Shift+Z", "<Super><Shift>z"},
        {"Super + Control + Alt + Shift + Q", "Super+Control+Alt+Shift+Q",
         "<Super><Control><Alt><Shift>q"},
        {"CommandOrControl+S", "Control+S", "<Control>s"},
        {"CmdOrCtrl+S", "Control+S", "<Control>s"},
        {"CommandOrCtrl+S", "Control+S", "<Control>s"},
        {"cmdorcontrol+S", "Control+S", "<Control>s"},
        {"Ctrl+Control+S", "Control+S", "<Control>s"},
        // what the settings page's recorder writes
        {"Meta + Shift + A", "Super+Shift+A", "<Super><Shift>a"},
        {"Super + Meta + A", "Super+A", "<Super>a"},
        {"Control + ArrowLeft", "Control+Left", "<Control>Left"},
        {"Control + arrowright", "Control+Right", "<Control>Right"},
        {"Alt + ArrowUp", "Alt+Up", "<Alt>Up"},
        {"Alt + ArrowDown", "Alt+Down", "<Alt>Down"},
        {"Control + Backspace", "Control+Backspace", "<Control>BackSpace"},
        {"Ctrl+Left", "Control+Left", "<Control>Left"},
        // punctuation keys
        {"Ctrl+,", "Control+,", "<Control>comma"},
        {"Ctrl+.", "Control+.", "<Control>period"},
        {"Ctrl+/", "Control+/", "<Control>slash"},
        {"Ctrl+'", "Control+'", "<Control>apostrophe"},
        {"Ctrl+;", "Control+;", "<Control>semicolon"},
        {"Ctrl+[", "Control+[", "<Control>bracketleft"},
        {"Ctrl+]", "Control+]", "<Control>bracketright"},
        {"Ctrl+-", "Control+-", "<Control>minus"},
        {"Ctrl+=", "Control+=", "<Control>equal"},
        {"Ctrl+`", "Control+`", "<Control>grave"},
        {"Ctrl+\\", "Control+\\", "<Control>backslash"},
        // key words
        {"Alt+Space", "Alt+Space", "<Alt>space"},
        {"Alt+Enter", "Alt+Enter", "<Alt>Return"},
        {"Ctrl+PageUp", "Control+PageUp", "<Control>Page_Up"},
        {"Ctrl+pagedown", "Control+PageDown", "<Control>Page_Down"},
        {"PrintScreen", "PrintScreen", "Print"},
        {"Shift+CapsLock", "Shift+CapsLock", "<Shift>Caps_Lock"},
        {"Ctrl+Escape", "Control+Escape", "<Control>Escape"},
        {"Ctrl+Delete", "Control+Delete", "<Control>Delete"},
        {"Ctrl+Home", "Control+Home", "<Control>Home"},
        {"Ctrl+Tab", "Control+Tab", "<Control>Tab"},
        {"A", "A", "a"},
    };
    for (const auto& c : cases) {
        auto parsed = shell::parse_accelerator(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
        EXPECT_EQ(parsed.value().normalized(), c.normalized) << c.text;
        EXPECT_EQ(parsed.value().gtk_accelerator(), c.gtk) << c.text;
    }
}

TEST(Accelerator, RefusesBadTextsQuotingThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty name"},
        {"   ", "empty name"},
        {"Ctrl++A", "empty name"},
        {"Ctrl+A+", "empty name"},
        {"+A", "empty name"},
        {"Ctrl+A+B", "more than one key (\"A\" and \"B\")"},
        {"F1+F2", "more than one key"},
        {"Ctrl+Shift", "no key, only modifiers"},
        {"Ctrl+Foo", "unknown name \"Foo\""},
        {"Ctrl+F25", "unknown name \"F25\""},
        {"Ctrl+F0", "unknown name \"F0\""},
        {"Ctrl+F01", "unknown name \"F01\""},
        {"Ctrl+Page Up", "unknown name \"Page Up\""},
        {"Ctrl+é", "unknown name"},
        {"Ctrl+!", "unknown name \"!\""},
        {"Hyper+A", "unknown name \"Hyper\""},
    };
    for (const auto& [text, why] : cases) {
        auto parsed = shell::parse_accelerator(text);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_NE(parsed.error().find(std::string("\"") + text + "\""), std::string::npos)
            << parsed.error();
        EXPECT_NE(parsed.error().find(why), std::string::npos) << parsed.error();
    }
}

TEST(Accelerator, SpellingsOfOneCombinationCompareEqual) {
    auto a = shell::parse_accelerator("Control + Shift + A").value();
    auto b = shell::parse_accelerator("shift+ctrl+a").value();
    auto c = shell::parse_accelerator("Control+Alt+A").value();
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
}

}  // namespace
