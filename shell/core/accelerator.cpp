#include "shell/core/accelerator.hpp"

#include <array>
#include <optional>
#include <vector>

namespace shell {
namespace {

struct ModifierName {
    std::string_view name;  // upper case
    unsigned flag;
};

// The recorder of the settings page writes "Meta" for the logo key, so it stands beside the
// grammar's own names for it.
constexpr std::array<ModifierName, 13> kModifiers{{
    {"SHIFT", kShift},
    {"CONTROL", kControl},
    {"CTRL", kControl},
    {"ALT", kAlt},
    {"OPTION", kAlt},
    {"SUPER", kSuper},
    {"COMMAND", kSuper},
    {"CMD", kSuper},
    {"META", kSuper},
    {"COMMANDORCONTROL", kControl},
    {"COMMANDORCTRL", kControl},
    {"CMDORCTRL", kControl},
    {"CMDORCONTROL", kControl},
}};

struct KeyName {
    std::string_view name;  // upper case, as looked up
    std::string_view canonical;
    std::string_view keysym;
};

// Key words. The arrow names the recorder writes ("ArrowLeft", ...) are aliases of the
// grammar's own ("LEFT", ...), and both normalise to the same key.
constexpr std::array<KeyName, 24> kKeyWords{{
    {"BACKSPACE", "Backspace", "BackSpace"},
    {"TAB", "Tab", "Tab"},
    {"ENTER", "Enter", "Return"},
    {"SPACE", "Space", "space"},
    {"ESCAPE", "Escape", "Escape"},
    {"DELETE", "Delete", "Delete"},
    {"INSERT", "Insert", "Insert"},
    {"HOME", "Home", "Home"},
    {"END", "End", "End"},
    {"PAGEUP", "PageUp", "Page_Up"},
    {"PAGEDOWN", "PageDown", "Page_Down"},
    {"PRINTSCREEN", "PrintScreen", "Print"},
    {"CAPSLOCK", "CapsLock", "Caps_Lock"},
    {"NUMLOCK", "NumLock", "Num_Lock"},
    {"SCROLLLOCK", "ScrollLock", "Scroll_Lock"},
    {"UP", "Up", "Up"},
    {"DOWN", "Down", "Down"},
    {"LEFT", "Left", "Left"},
    {"RIGHT", "Right", "Right"},
    {"ARROWUP", "Up", "Up"},
    {"ARROWDOWN", "Down", "Down"},
    {"ARROWLEFT", "Left", "Left"},
    {"ARROWRIGHT", "Right", "Right"},
    {"PAUSE", "Pause", "Pause"},
}};

constexpr std::array<KeyName, 11> kPunctuation{{
    {",", ",", "comma"},
    {".", ".", "period"},
    {"/", "/", "slash"},
    {"'", "'", "apostrophe"},
    {";", ";", "semicolon"},
    {"[", "[", "bracketleft"},
    {"]", "]", "bracketright"},
    {"-", "-", "minus"},
    {"=", "=", "equal"},
    {"`", "`", "grave"},
    {"\\", "\\", "backslash"},
}};

std::string_view trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::optional<unsigned> modifier_flag(const std::string& name) {
    for (const auto& m : kModifiers)
        if (m.name == name) return m.flag;
    return std::nullopt;
}

// F1 to F24.
std::optional<Accelerator> function_key(const std::string& name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
    int number = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    if (name[1] == '0' || number < 1 || number > 24) return std::nullopt;
    Accelerator key;
    key.key = name;
    key.keysym = name;
    return key;
}

std::optional<Accelerator> key_of(const std::string& name) {
    Accelerator key;
    if (name.size() == 1) {
        char c = name[0];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            key.key = std::string(1, c);
            key.keysym =
                std::string(1, c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            return key;
        }
        for (const auto& p : kPunctuation) {
            if (p.name == name) {
                key.key = p.canonical;
                key.keysym = p.keysym;
                return key;
            }
        }
        return std::nullopt;
    }
    if (auto f = function_key(name)) return f;
    for (const auto& k : kKeyWords) {
        if (k.name == name) {
            key.key = k.canonical;
            key.keysym = k.keysym;
            return key;
        }
    }
    return std::nullopt;
}

Error invalid(std::string_view text, const std::string& why) {
    return make_error("invalid shortcut \"" + std::string(text) + "\": " + why);
}

struct Named {
    unsigned flag;
    std::string_view text;
};
constexpr std::array<Named, 4> kOrder{
    {{kSuper, "Super"}, {kControl, "Control"}, {kAlt, "Alt"}, {kShift, "Shift"}}};

}  // namespace

std::string Accelerator::normalized() const {
    std::string out;
    for (const auto& m : kOrder) {
        if (modifiers & m.flag) {
            out += m.text;
            out += '+';
        }
    }
    return out + key;
}

std::string Accelerator::gtk_accelerator() const {
    std::string out;
    for (const auto& m : kOrder) {
        if (modifiers & m.flag) out += "<" + std::string(m.text) + ">";
    }
    return out + keysym;
}

Result<Accelerator> parse_accelerator(std::string_view text) {
    Accelerator result;
    std::optional<std::string> key_written;  // the key's name as given, for the error text
    std::size_t start = 0;
    for (;;) {
        std::size_t plus = text.find('+', start);
        std::string_view part = trim(text.substr(
            start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
        if (part.empty()) return invalid(text, "empty name");
        std::string name = upper(part);
        if (auto flag = modifier_flag(name)) {
            result.modifiers |= *flag;
        } else if (auto key = key_of(name)) {
            if (key_written)
                return invalid(text, "more than one key (\"" + *key_written + "\" and \"" +
                                         std::string(part) + "\")");
            key_written = std::string(part);
            result.key = std::move(key->key);
            result.keysym = std::move(key->keysym);
        } else {
            return invalid(text, "unknown name \"" + std::string(part) + "\"");
        }
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    if (!key_written) return invalid(text, "no key, only modifiers");
    return result;
}

}  // namespace shell
