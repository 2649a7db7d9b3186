#pragma once
// The titles of the tray menu's six items in the four display languages.
#include <array>
#include <map>
#include <string>

namespace vostrel {

// The items in the order of every lookup and retitling (not the order the menu shows).
inline constexpr std::array<const char*, 6> kTrayItemIds{
    "capture", "choose_file", "show_main_window", "show_quick_window", "settings", "quit"};

// Item id to title, always exactly the six ids.
using TrayTexts = std::map<std::string, std::string>;

// "en", "ja" and "zhtw", compared whole and case-sensitively, select their language; every
// other key ("auto", "zh", "", "EN", "zh-TW", ...) selects Simplified Chinese.
TrayTexts tray_texts_for_locale(const std::string& locale);

}  // namespace vostrel
