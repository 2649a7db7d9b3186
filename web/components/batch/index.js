// The batch machinery of the text, formula and table pages. A page renders <batch-page> with
// one `config` object and fills its slots; everything else (tiles, reordering, choosing,
// dropping and pasting with the limit and duplicates, the crop view, the result view's frame
// with ← → Esc, the submit button with its progress) is done here.
//
//   config = {
//     messages: 'text',                 // message section: `${messages}.select_image`, …
//     store: listStore('ocr'),          // or singleStore('excel'): how the list is reached
//     fileTypes: [...], fileExts: [...],// dropped/pasted MIME types, open-dialog extensions
//     limit: BATCH_LIMIT,               // 0: no limit
//     single: false,                    // one file per choice or drop (the table page)
//     pdf: false,                       // a set holding a PDF imports only that PDF
//     importItem: async (item) => bool, // optional: true when the page took the file item
//     recognize: async (record, { batchId }) => result,   // the record's new `result`
//     register: async (count) => batchId | undefined,     // optional batch registration
//     arrowKeys: () => bool,            // optional: whether ← → move in the result view
//     compress: fn,                     // optional: replaces compressImage (tests)
//   }
//   slots: #hint-before, #hint-after (around the empty list's hint), #result="{ records }" (right column of the result view),
//          #overlays (the page's own dialogs)
//   events: result-open (records), result-close, reading (true/false while a PDF path is read)
//   props: mask-styles (the screen mask's style), busy (the page has an overlay of its own)
//   ref methods for the page: addRecord(item), tellSkipped(names), processSingle(hash)
// ResultActions: the copy/export links under a result.
// Plain helpers: exportFile (the export flow), copyResult (copy with its toast), registerBatch (a run's registration),
// baseNameOf, batchNonce, pdfPageName, submitForm, planSet.
export { default as BatchPage } from './BatchPage.vue';
export { default as ResultActions } from './ResultActions.vue';
export { listStore, singleStore } from './storeAdapters.js';
export { copyResult, exportFile } from './exportFlow.js';
export { registerBatch } from './serviceReplies.js';
export {
  BATCH_LIMIT,
  baseNameOf,
  batchNonce,
  fitRect,
  isOverLimit,
  pdfPageName,
  planSet,
  submitForm,
} from './batchRules.js';
export { newImageRecord, sha1Hex } from './imageRecord.js';
export { readPaste, firstImgSrc } from './pasteInput.js';
