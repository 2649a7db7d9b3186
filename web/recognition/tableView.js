// What the table engine's workbook looks like to the user: a model of every sheet's rows
// and cells, its preview built from that model, and the CSV text that is copied and saved.
//
// The preview is built from cell values as text nodes, never from the library's HTML: the
// workbook comes from outside, and its HTML export carries rich-text cell markup unescaped.
import { read, utils } from '@e965/xlsx';
import { CustomErr } from '../api/errors.js';
import { MALFORMED_REPLY_TEXT } from './engines/lineRecord.js';
import { base64ToBytes } from './webUtils.js';

// Shown when the engine answered no workbook, or one without a single value in it.
export const TABLE_EMPTY_TEXT = '未识别到表格';

// A table read from a picture has tens or hundreds of cells. A sheet whose range spans more
// than this is refused: its range alone (a declared A1:XFD1048576) would have the preview
// and the CSV walk billions of empty cells and stop the page.
export const MAX_SHEET_CELLS = 200000;

// An .xlsx file is a ZIP archive. Anything else would be taken by the reader for one of the
// text formats it also knows (CSV, HTML, …) and read as a table, so it is refused first.
function isZip(bytes) {
  return (
    bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 3 && bytes[3] === 4
  );
}

function rangeCells(sheet) {
  if (!sheet || !sheet['!ref']) return 0;
  const { s: start, e: end } = utils.decode_range(sheet['!ref']);
  return (end.r - start.r + 1) * (end.c - start.c + 1);
}

function hasValue(sheet) {
  return Object.keys(sheet).some((key) => key[0] !== '!' && sheet[key] && sheet[key].v != null);
}

// The engine's workbook (Base64 of an .xlsx file). Throws a CustomErr when there is none,
// when it cannot be read, or when no sheet holds a value.
export function readWorkbook(base64) {
  if (typeof base64 !== 'string' || base64 === '') throw CustomErr(TABLE_EMPTY_TEXT);
  let bytes;
  try {
    bytes = base64ToBytes(base64);
  } catch {
    throw CustomErr(MALFORMED_REPLY_TEXT);
  }
  if (!isZip(bytes)) throw CustomErr(MALFORMED_REPLY_TEXT);
  let workbook;
  try {
    workbook = read(bytes, { type: 'array', cellHTML: false });
  } catch {
    throw CustomErr(MALFORMED_REPLY_TEXT);
  }
  const sheets = (workbook && workbook.SheetNames) || [];
  if (sheets.some((name) => rangeCells(workbook.Sheets[name]) > MAX_SHEET_CELLS)) {
    throw CustomErr(MALFORMED_REPLY_TEXT);
  }
  if (!sheets.some((name) => workbook.Sheets[name] && hasValue(workbook.Sheets[name]))) {
    throw CustomErr(TABLE_EMPTY_TEXT);
  }
  return workbook;
}

function cellText(cell) {
  if (!cell || cell.v == null) return '';
  if (cell.w != null) return String(cell.w);
  return String(utils.format_cell(cell));
}

// Where each merge starts, and which cells of the range it covers (those are left out of
// their rows). A merge reaching past the range is cut to it.
function mergeMaps(merges, range) {
  const starts = new Map();
  const covered = new Set();
  for (const merge of merges || []) {
    const m = {
      s: { r: Math.max(merge.s.r, range.s.r), c: Math.max(merge.s.c, range.s.c) },
      e: { r: Math.min(merge.e.r, range.e.r), c: Math.min(merge.e.c, range.e.c) },
    };
    if (m.s.r > m.e.r || m.s.c > m.e.c) continue;
    starts.set(`${m.s.r},${m.s.c}`, { rowspan: m.e.r - m.s.r + 1, colspan: m.e.c - m.s.c + 1 });
    for (let r = m.s.r; r <= m.e.r; r += 1) {
      for (let c = m.s.c; c <= m.e.c; c += 1) {
        if (r !== m.s.r || c !== m.s.c) covered.add(`${r},${c}`);
      }
    }
  }
  return { starts, covered };
}

// One sheet as rows of cells {text, colspan, rowspan}, over the sheet's whole range.
export function sheetRows(sheet) {
  if (!sheet || !sheet['!ref']) return [];
  const range = utils.decode_range(sheet['!ref']);
  const { starts, covered } = mergeMaps(sheet['!merges'], range);
  const rows = [];
  for (let r = range.s.r; r <= range.e.r; r += 1) {
    const row = [];
    for (let c = range.s.c; c <= range.e.c; c += 1) {
      if (covered.has(`${r},${c}`)) continue;
      const span = starts.get(`${r},${c}`) || { rowspan: 1, colspan: 1 };
      const cell = sheet[utils.encode_cell({ r, c })];
      row.push({ text: cellText(cell), colspan: span.colspan, rowspan: span.rowspan });
    }
    rows.push(row);
  }
  return rows;
}

// Every sheet in the workbook's order: {name, rows}.
export function workbookSheets(workbook) {
  return workbook.SheetNames.map((name) => ({ name, rows: sheetRows(workbook.Sheets[name]) }));
}

// Per sheet its CSV (comma between fields, a field quoted when it holds a comma, a line feed
// or a double quote), every row ended by a line feed, and then one more line feed.
export function workbookCsvText(workbook) {
  return workbook.SheetNames.map((name) => {
    const sheet = workbook.Sheets[name];
    const csv = utils.sheet_to_csv(sheet);
    // The library ends no row after the last one with a line feed; a sheet without a range
    // has no rows at all.
    const rows = sheet && sheet['!ref'] ? `${csv}\n` : '';
    return `${rows}\n`;
  }).join('');
}

// The preview of the sheets: per sheet a table followed by an empty paragraph. Cell values
// go in as text nodes only.
export function renderSheets(sheets, doc = document) {
  const fragment = doc.createDocumentFragment();
  for (const sheet of sheets) {
    const table = doc.createElement('table');
    table.className = 'table-sheet';
    const body = doc.createElement('tbody');
    for (const row of sheet.rows) {
      const tr = doc.createElement('tr');
      for (const cell of row) {
        const td = doc.createElement('td');
        if (cell.colspan > 1) td.colSpan = cell.colspan;
        if (cell.rowspan > 1) td.rowSpan = cell.rowspan;
        td.appendChild(doc.createTextNode(cell.text));
        tr.appendChild(td);
      }
      body.appendChild(tr);
    }
    table.appendChild(body);
    fragment.appendChild(table);
    fragment.appendChild(doc.createElement('p'));
  }
  return fragment;
}

// Puts the preview of the sheets into an element in place of what it held.
export function showSheets(container, sheets) {
  container.replaceChildren(renderSheets(sheets, container.ownerDocument));
}

// The whole view of a table result: the sheets' model and the copy text. Throws a CustomErr
// for a missing, unreadable or empty workbook.
export function tableView(base64) {
  const workbook = readWorkbook(base64);
  return { sheets: workbookSheets(workbook), csvText: workbookCsvText(workbook) };
}
