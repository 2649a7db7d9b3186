import { describe, expect, it } from 'vitest';
import { utils, write } from '@e965/xlsx';
import JSZip from 'jszip';
import {
  TABLE_EMPTY_TEXT,
  showSheets,
  tableView,
  workbookSheets,
  readWorkbook,
} from '../../recognition/tableView.js';
import { MALFORMED_REPLY_TEXT } from '../../recognition/engines/lineRecord.js';

function workbookBase64(sheets, options = {}) {
  const book = utils.book_new();
  for (const { name, rows, merges } of sheets) {
    const sheet = utils.aoa_to_sheet(rows);
    if (merges) sheet['!merges'] = merges.map((r) => utils.decode_range(r));
    utils.book_append_sheet(book, sheet, name);
  }
  return write(book, { type: 'base64', bookType: 'xlsx', ...options });
}

const TWO_SHEETS = workbookBase64([
  {
    name: 'Prices',
    rows: [
      ['Fruit', 'Price, each', 'Note'],
      ['Apple', 3, 'say "crisp"'],
      ['Two lines\nhere', null, null],
    ],
    merges: ['A3:C3'],
  },
  {
    name: 'Totals',
    rows: [
      ['Sum', null],
      [12, 'done'],
    ],
    merges: ['A1:B1'],
  },
]);

function thrownMessage(fn) {
  try {
    fn();
  } catch (e) {
    return e.message;
  }
  return null;
}

describe('table view of a workbook', () => {
  it('copies each sheet as CSV rows ended by LF, then one more LF', () => {
    expect(tableView(TWO_SHEETS).csvText).toBe(
      'Fruit,"Price, each",Note\n' +
        'Apple,3,"say ""crisp"""\n' +
        '"Two lines\nhere",,\n' +
        '\n' +
        'Sum,\n' +
        '12,done\n' +
        '\n',
    );
  });

  it('models the sheets in order, merged cells spanning and the cells they cover left out', () => {
    const sheets = workbookSheets(readWorkbook(TWO_SHEETS));
    expect(sheets.map((s) => s.name)).toEqual(['Prices', 'Totals']);
    expect(sheets[0].rows[2]).toEqual([{ text: 'Two lines\nhere', colspan: 3, rowspan: 1 }]);
    expect(sheets[1].rows).toEqual([
      [{ text: 'Sum', colspan: 2, rowspan: 1 }],
      [
        { text: '12', colspan: 1, rowspan: 1 },
        { text: 'done', colspan: 1, rowspan: 1 },
      ],
    ]);
  });

  it('shows one table per sheet, each followed by an empty paragraph, with the spans', () => {
    const box = document.createElement('div');
    showSheets(box, tableView(TWO_SHEETS).sheets);
    expect([...box.children].map((e) => e.tagName)).toEqual(['TABLE', 'P', 'TABLE', 'P']);
    const merged = box.querySelectorAll('table')[0].rows[2].cells;
    expect(merged).toHaveLength(1);
    expect(merged[0].colSpan).toBe(3);
    expect(box.querySelectorAll('table')[1].rows[0].cells[0].colSpan).toBe(2);
    // Shown again, the view replaces what it held.
    showSheets(box, tableView(TWO_SHEETS).sheets);
    expect(box.children).toHaveLength(4);
  });

  it('cuts a merge that reaches past the sheet to the sheet', () => {
    const base64 = workbookBase64([{ name: 'S', rows: [['a', 'b']], merges: ['A1:Z9999'] }]);
    expect(workbookSheets(readWorkbook(base64))[0].rows).toEqual([
      [{ text: 'a', colspan: 2, rowspan: 1 }],
    ]);
  });

  it('puts a cell holding markup in as text: no element is created', () => {
    const attack = '"><img src=x onerror=alert(1)><script>alert(2)</script>';
    const base64 = workbookBase64([{ name: 'S', rows: [[attack, '<b>bold</b>']] }]);
    const box = document.createElement('div');
    showSheets(box, tableView(base64).sheets);
    expect(box.querySelectorAll('img, script, b')).toHaveLength(0);
    const cells = box.querySelectorAll('td');
    expect(cells[0].textContent).toBe(attack);
    expect(cells[1].textContent).toBe('<b>bold</b>');
  });

  it('keeps rich-text cell markup of the file out of the preview', async () => {
    // A shared string written as rich text runs: the library turns such runs into HTML of
    // its own, which must not reach the page.
    const zip = await JSZip.loadAsync(
      workbookBase64([{ name: 'S', rows: [['plain']] }], { bookSST: true }),
      {
        base64: true,
      },
    );
    const sst = await zip.file('xl/sharedStrings.xml').async('string');
    const rich = sst.replace(
      /<si>.*<\/si>/s,
      '<si><r><rPr><b/></rPr><t>&lt;img src=x onerror=alert(1)&gt;</t></r></si>',
    );
    zip.file('xl/sharedStrings.xml', rich);
    const base64 = await zip.generateAsync({ type: 'base64' });
    const box = document.createElement('div');
    showSheets(box, tableView(base64).sheets);
    expect(box.querySelector('img')).toBeNull();
    expect(box.querySelector('td').textContent).toBe('<img src=x onerror=alert(1)>');
  });

  it('refuses a sheet declared as the whole grid, which would stop the page', async () => {
    const zip = await JSZip.loadAsync(workbookBase64([{ name: 'S', rows: [['a']] }]), {
      base64: true,
    });
    const xml = await zip.file('xl/worksheets/sheet1.xml').async('string');
    zip.file(
      'xl/worksheets/sheet1.xml',
      xml.replace(/<dimension ref="[^"]*"/, '<dimension ref="A1:XFD1048576"'),
    );
    const base64 = await zip.generateAsync({ type: 'base64' });
    expect(thrownMessage(() => tableView(base64))).toBe(MALFORMED_REPLY_TEXT);
  });

  it.each([
    ['no workbook', '', TABLE_EMPTY_TEXT],
    ['a missing one', undefined, TABLE_EMPTY_TEXT],
    [
      'a workbook whose cells hold nothing',
      workbookBase64([{ name: 'S', rows: [[null]] }]),
      TABLE_EMPTY_TEXT,
    ],
    ['text that is not Base64', 'not base64!', MALFORMED_REPLY_TEXT],
    // CSV text would be read as a table if the reader were given it.
    ['a CSV file', btoa('a,b\n1,2\n'), MALFORMED_REPLY_TEXT],
    ['a damaged archive', btoa('PK\u0003\u0004 not really a zip'), MALFORMED_REPLY_TEXT],
  ])('refuses %s with a clear message', (_, base64, message) => {
    expect(thrownMessage(() => tableView(base64))).toBe(message);
  });
});
