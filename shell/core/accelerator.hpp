#pragma once
// Key combinations as pages and settings write them ("Control + Shift + A", "ctrl+alt+F5"):
// parsed into modifier flags and one key, normalised so that spellings of the same
// combination compare equal, and written in the accelerator form GTK and keybinder read.
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace shell {

enum Modifier : unsigned {
    kShift = 1u << 0,
    kControl = 1u << 1,
    kAlt = 1u << 2,
    kSuper = 1u << 3,  // the logo key
};

struct Accelerator {
    unsigned modifiers = 0;
    std::string key;     // canonical key name: "A", "7", ",", "F5", "Left", "PageUp", ...
    std::string keysym;  // the X keysym name of that key: "a", "7", "comma", "F5", "Left", ...

    // One text per combination, modifiers in a fixed order: "Control+Alt+A".
    std::string normalized() const;
    // The GTK accelerator text: "<Control><Alt>a".
    std::string gtk_accelerator() const;

    bool operator==(const Accelerator& other) const {
        return modifiers == other.modifiers && key == other.key;
    }
};

// Parses a combination text: names separated by "+", blanks around each name ignored, letter
// case ignored, any number of modifiers and exactly one key. The error text quotes the input.
Result<Accelerator> parse_accelerator(std::string_view text);

}  // namespace shell
