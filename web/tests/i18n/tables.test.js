import { describe, expect, it } from 'vitest';
import en from '../../i18n/en.js';
import zh from '../../i18n/zh.js';
import zhtw from '../../i18n/zhtw.js';
import ja from '../../i18n/ja.js';

const tables = { en, zh, zhtw, ja };

// [written key, text] in table order.
function flatten(table) {
  return Object.entries(table).flatMap(([section, keys]) =>
    Object.entries(keys).map(([name, text]) => [`${section}.${name}`, text]),
  );
}

const keysOf = (table) => flatten(table).map(([key]) => key);
const eachText = Object.entries(tables).flatMap(([code, table]) =>
  flatten(table).map(([key, text]) => [code, key, text]),
);

describe('message tables share one key set', () => {
  it('has the sections in order with their sizes, 214 keys in all', () => {
    const sizes = Object.entries(en).map(([section, keys]) => [section, Object.keys(keys).length]);
    expect(sizes).toEqual([
      ['app', 4],
      ['sidebar', 5],
      ['login', 8],
      ['text', 30],
      ['latex', 27],
      ['excel', 25],
      ['quick', 36],
      ['settings', 76],
      ['permissions', 3],
    ]);
    expect(keysOf(en)).toHaveLength(214);
  });

  it.each(['zh', 'zhtw', 'ja'])('%s holds the English keys in the English order', (code) => {
    expect(keysOf(tables[code])).toEqual(keysOf(en));
  });

  it('writes every key as lower-case words joined by underscores', () => {
    for (const key of keysOf(en)) expect(key).toMatch(/^[a-z]+\.[a-z0-9]+(_[a-z0-9]+)*$/);
  });
});

describe('texts are plain', () => {
  // Braces would be read as interpolation, "@:" as a linked message and "|" as plural forms
  // by the translator; angle brackets would be markup.
  const forbidden = /[{}<>@|\n\r\t\u2028\u2029]/;
  const placeholder = /\b(todo|fixme|tbd|xxx+|lorem)\b/i;

  it('gives every key a non-empty plain text that is not a stand-in', () => {
    const bad = eachText.filter(
      ([, key, text]) =>
        typeof text !== 'string' ||
        text.trim() === '' ||
        forbidden.test(text) ||
        placeholder.test(text) ||
        text === key ||
        text === key.split('.')[1],
    );
    expect(bad).toEqual([]);
  });

  it('writes the Chinese and Japanese texts in their own script', () => {
    const cjk = /[\u3040-\u30ff\u3400-\u9fff\uff00-\uffef]/;
    const latinOnly = eachText.filter(
      ([code, key, text]) =>
        code !== 'en' && !cjk.test(text) && !(key === 'sidebar.title' && text === 'Vostrel'),
    );
    expect(latinOnly).toEqual([]);
  });

  // Characters that exist only in one of the two Chinese scripts (and, for the simplified
  // ones, not in Japanese either): a mix shows a text written in the wrong script.
  const simplifiedOnly = /[设图识导录页务启动时间网线键显码语开关为这请败账选择处贴复转换结检击]/u;
  const traditionalOnly = /[設圖識導錄頁務啟動時間網線鍵顯碼語開關為這請敗帳選擇處貼複轉換結檢擊]/u;

  it.each([
    ['zh', traditionalOnly],
    ['zhtw', simplifiedOnly],
    ['ja', simplifiedOnly],
  ])('keeps %s free of the other script', (code, other) => {
    expect(flatten(tables[code]).filter(([, text]) => other.test(text))).toEqual([]);
  });
});

describe('English texts', () => {
  it.each([
    ['app.save_success', 'Success'],
    ['app.ocr_limited', 'The server is busy, please try again later'],
    ['sidebar.title', 'Vostrel'],
    ['sidebar.menu_text', 'Image to Text'],
    ['sidebar.menu_latex', 'Image to Formula'],
    ['sidebar.menu_excel', 'Image to Excel'],
    ['sidebar.settings', 'Settings'],
    ['login.login_vostrel', 'Log in'],
    ['login.login_account', 'Log in'],
    ['login.tip_account', 'Mobile Phone Number or Email'],
    ['login.tip_password', 'Password'],
    [
      'login.login_desc_tip',
      'Remember to register with your mobile phone number or email before you can log in on the desktop~',
    ],
    ['login.logout', 'Log out'],
    [
      'login.login_limit',
      'The number of devices logged in with this account has reached the limit, cannot be logged in more. You can logout of other devices through device management in Mobile App.',
    ],
    ['text.title', '- Image to Text (OCR)'],
    ['text.select_image', '+ Select Image'],
    ['text.tip_1_1', 'Select Image'],
    ['text.tip_1_2', ' / Drag Image to this area'],
    ['text.tip_1_3', ' / Paste from clipboard'],
    ['text.tip_2', 'Maximum 50. Supported Image format: JPG/PNG/BMP/GIF/SVG/PDF'],
    ['text.process_start', 'Begin Convert'],
    ['text.process_doing', 'Recognizing…'],
    ['text.view_result', 'Combine Results'],
    ['text.order_by_name_asc', 'Order by Name'],
    ['text.order_by_name_desc', 'Reverse Order'],
    ['text.remove_all', 'Delete All'],
    ['text.status_processing', 'Recognizing...'],
    ['text.status_done', 'Done'],
    ['text.status_success', 'Results'],
    ['text.status_failed', 'Failed'],
    ['text.reprocess', 'Recognize Again'],
    ['text.edit', 'Edit'],
    ['text.process', 'Recognize'],
    ['text.result_title_left', 'Origin Photo'],
    ['text.result_title_right', 'Results'],
    ['text.result_btn_copy', 'Copy'],
    ['text.result_btn_export_docx', 'Export DOCX'],
    ['text.result_btn_export_txt', 'Export TXT'],
    ['text.error_size', 'Maximum 50 pictures'],
    ['text.error_api', 'Request failed, please try later.'],
    ['text.copy_success', 'Copied'],
    ['text.copy_failed', 'Unsupport in this browser, please select to copy'],
    ['text.pdf_password_placeholder', 'Please enter pdf password'],
    ['text.pdf_password_confirm', 'Submit'],
    ['latex.title', '- Recognize Formula from Picture (OCR)'],
    ['latex.tip_2', 'Maximum 50. Supported Image format: JPG/PNG/BMP/GIF/SVG'],
    ['latex.tip_3', 'Supported Formula'],
    ['latex.error_size', 'Maximum 50 pictures'],
    ['excel.title', '- Convert Table on Picture to Excel/XLSX (OCR)'],
    ['excel.tip_2', 'Maximum 1. Supported Image format: JPG/PNG/BMP/GIF/SVG'],
    ['excel.tip_3', 'Better rotate the form direction up'],
    ['excel.result_btn_export_xlsx', 'Export XLSX'],
    [
      'quick.select_aria_label',
      'Double-click to select a image, drag the image into this area,or paste screenshot from clipboard. support JPG/PNG/BMP/GIF/SVG files',
    ],
    ['quick.tip_2', 'Support JPG/PNG/BMP/GIF/SVG files'],
    ['quick.placeholder_text', 'Text results'],
    ['quick.file_save_success', 'File saved'],
    ['quick.ocr_err_api', 'API request failed, please try again later'],
    ['quick.ocr_err_barcode', 'Bar code parsing error'],
    ['quick.ocr_err_qrcode', 'QR code parsing error'],
    ['quick.image_text', 'Texts'],
    ['quick.image_table', 'Tables'],
    ['quick.image_latex', 'Formula'],
    ['quick.image_qrcode', 'QR Code'],
    ['quick.image_barcode', 'Bar Code'],
    ['quick.tooltip_compose_set', 'Parse Paragraph Layout'],
    ['quick.tooltip_compose_cancel', 'Cancel Paragraph Layout'],
    ['quick.tooltip_ontop_set', 'Set always on top'],
    ['quick.tooltip_ontop_cancel', 'Cancel always on top'],
    ['quick.tooltip_redo', 'Redo'],
    ['settings.menu_general', 'General'],
    ['settings.menu_quick', 'Quick'],
    ['settings.menu_about', 'About'],
    ['settings.not_login_tip', 'not login'],
    ['settings.do_login', 'Login'],
    ['settings.do_logout', 'Logout'],
    ['settings.label_lang', 'UI Language'],
    ['settings.label_autostart', 'Auto Start'],
    ['settings.label_offline', 'Offline mode'],
    [
      'settings.label_offline_sub',
      'When offline mode is enabled, some functions will be unavailable and text recognition will be processed using the local model without network requests',
    ],
    ['settings.label_ocr_text_lang', 'OCR target language'],
    ['settings.label_ocr_serve_local', 'Local Server'],
    [
      'settings.label_ocr_serve_local_sub',
      'When server mode is enabled, the program will start the HTTP interface service at the specified IP and port, and you can programmatically use the OCR service flexibly (available in offline mode only)',
    ],
    ['settings.label_local_addr', 'IP Address'],
    ['settings.label_local_port', 'Listening port'],
    ['settings.label_shortcut', 'Screenshot Shortcuts'],
    ['settings.label_toggle_quick_shortcut', 'Show/Hide Window Shortcuts'],
    ['settings.label_capture_mode', 'Screenshot Mode'],
    [
      'settings.label_capture_mode_sub',
      'General mode: freeze the screen content after starting the screenshot, dynamic mode: keep the screen content changing and capture the image after drawing the selection',
    ],
    ['settings.capture_mode_general', 'General'],
    ['settings.capture_mode_dynamic', 'Dynamic'],
    ['settings.label_loading', 'Statusbar Loading'],
    ['settings.label_tooltip', 'Button Tips'],
    ['settings.label_classify', 'Classify Images'],
    ['settings.label_pop_window', 'Pop-up Results After OCR'],
    ['settings.label_auto_copy', 'Copy Results After OCR'],
    ['settings.label_export_name', 'Export File Name'],
    [
      'settings.label_export_name_sub_1',
      'Set the default format of the export file name, optional variable:',
    ],
    ['settings.placeholder_export_name', 'Please enter the file name format'],
    ['settings.about_app_name', 'Vostrel Desktop'],
    ['settings.label_check_update', 'Check Updates'],
    ['settings.label_help', 'Get help with Vostrel Desktop'],
    ['settings.label_feedback', 'Feedback'],
    ['settings.record_shortcut_tips_1', 'Set New Shortcuts'],
    ['settings.record_shortcut_tips_2', 'Set Shortcuts'],
    ['settings.record_shortcut_tips_3', 'Cancel'],
    ['settings.update_title', 'New Version!'],
    ['settings.update_ask', 'Update Now?'],
    ['settings.update_ask_force', 'Update Now!(otherwise APP will exit)'],
    ['settings.update_restart_title', 'New version installed'],
    ['settings.update_restart_ask', 'Restart Now?'],
    ['settings.update_is_latest', 'App is up to date'],
    ['settings.update_is_latest_1', 'is the latest.'],
    ['settings.ocr_lang_zh_en', 'Chinese/English'],
    ['settings.ocr_lang_fr', 'French'],
    ['settings.ocr_lang_de', 'German'],
    ['settings.ocr_lang_it', 'Italian'],
    ['settings.ocr_lang_es', 'Spanish'],
    ['settings.ocr_lang_br', 'Portuguese'],
    ['permissions.title', 'Screen recording permission required'],
    ['permissions.open_preference', 'Open System Preferences'],
  ])('%s', (key, text) => {
    expect(Object.fromEntries(flatten(en))[key]).toBe(text);
  });

  it('repeats the batch text wording on the formula and table pages', () => {
    for (const section of ['latex', 'excel']) {
      const shared = Object.keys(en[section]).filter(
        (name) => name in en.text && name !== 'title' && name !== 'tip_2',
      );
      expect(shared.length).toBeGreaterThan(20);
      for (const name of shared)
        expect([section, name, en[section][name]]).toEqual([section, name, en.text[name]]);
    }
  });
});

describe('product name', () => {
  it.each([
    ['en', 'Vostrel'],
    ['zh', 'Vostrel'],
    ['zhtw', 'Vostrel'],
    ['ja', 'Vostrelオンライン変換'],
  ])('titles the %s windows %s', (code, title) => {
    expect(tables[code].sidebar.title).toBe(title);
  });

  it('names the product where the pages expect it', () => {
    const named = (code, key) => Object.fromEntries(flatten(tables[code]))[key].includes('Vostrel');
    for (const code of Object.keys(tables)) {
      expect([
        code,
        named(code, 'settings.about_app_name'),
        named(code, 'settings.label_help'),
      ]).toEqual([code, true, true]);
      expect([code, named(code, 'login.login_desc')]).toEqual([code, code !== 'ja']);
    }
    for (const code of ['zh', 'zhtw']) {
      expect([named(code, 'login.login_vostrel'), named(code, 'login.login_account')]).toEqual([
        true,
        true,
      ]);
    }
  });
});
