#include "src/utils/tray/tray_texts.hpp"

namespace vostrel {
namespace {

struct Column {
    const char* locale;                 // nullptr: the column for every other key
    std::array<const char*, 6> titles;  // in the order of kTrayItemIds
};

const std::array<Column, 4> kColumns{{
    {"en",
     {"Screenshot", "Select file", "Show main window", "Show quick window", "Settings", "Quit"}},
    {"ja",
     {"スクリーンショット", "ファイルを選択します", "メインウィンドウを表示",
      "クイックウィンドウを表示", "設定", "終了する"}},
    {"zhtw", {"屏幕截圖", "選擇文件", "顯示主窗口", "顯示快速窗口", "設置", "退出"}},
    {nullptr, {"屏幕截图", "选择文件", "显示主窗口", "显示快捷窗口", "设置", "退出"}},
}};

}  // namespace

TrayTexts tray_texts_for_locale(const std::string& locale) {
    const Column* column = &kColumns.back();
    for (const auto& c : kColumns) {
        if (c.locale && locale == c.locale) {
            column = &c;
            break;
        }
    }
    TrayTexts texts;
    for (std::size_t i = 0; i < kTrayItemIds.size(); ++i)
        texts[kTrayItemIds[i]] = column->titles[i];
    return texts;
}

}  // namespace vostrel
