// The table page's road from its record to a workbook and from the workbook to what the
// user sees, copies and saves. The recogniser is passed in, so that the rules here are
// tested on their own.
import { tableView } from '@/recognition/tableView.js';

// The record's image through the table engine. A workbook that is missing, cannot be read
// or holds nothing fails the recognition with its message, so the tile says so instead of
// opening onto an empty view.
export async function recognizeTableImage(dataUrl, { recognize, texts }) {
  const result = await recognize(dataUrl, texts);
  tableView(result && result.base64);
  return result;
}

const EMPTY_VIEW = Object.freeze({ sheets: [], csvText: '' });

// What the result view shows and copies for a record: nothing without a readable workbook.
export function tableRecordView(record) {
  const base64 = record && record.result && record.result.base64;
  if (!base64) return EMPTY_VIEW;
  try {
    return tableView(base64);
  } catch (e) {
    console.error('table result unreadable', e && e.message);
    return EMPTY_VIEW;
  }
}

// The spreadsheet export writes the engine's workbook exactly as it came.
export function xlsxExportContent(record) {
  const base64 = record && record.result && record.result.base64;
  return typeof base64 === 'string' && base64 !== '' ? base64 : '';
}
