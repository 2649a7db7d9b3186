// The quick window's copy button and its three exports. The copy text of each kind comes from
// the page (textResultCopy, tableResultCopy, ...).
import { invoke } from '@shell/core.js';
import { ChainBreakErr, errorText, isChainBreakErr } from '@/api/errors.js';
import { exportFileName } from '@/recognition/webUtils.js';
import { textToBase64 } from '@/recognition/textExport.js';
import { textLinesToDocx } from '@/recognition/docxExport.js';
import { exportBaseName } from './quickRules.js';

const COPY_LOCK_MS = 2000;

export default {
  data() {
    return { isCopySuccess: false };
  },
  methods: {
    getCopyText() {
      const copies = {
        text: this.textResultCopy,
        table: this.tableResultCopy,
        latex: this.latexResultCopy,
        qrcode: this.qrcodeResultCopy,
        barcode: this.barcodeResultCopy,
      };
      return copies[this.imgClass] ?? '';
    },
    async doCopy() {
      if (this.isCopySuccess) return;
      this.isCopySuccess = true;
      try {
        await this.$copyText(this.getCopyText());
        setTimeout(() => (this.isCopySuccess = false), COPY_LOCK_MS);
      } catch (e) {
        this.isCopySuccess = false;
        console.error('doCopy err', e);
        this.$dialog.message(errorText(e));
      }
    },
    async saveExport(extension, content) {
      try {
        const defaultPath = exportFileName(
          this.exportFileNameFormat,
          exportBaseName(this.imgDataName),
          extension,
        );
        const file = await this.$dialog.save({
          defaultPath,
          filters: [{ name: '*', extensions: [extension] }],
        });
        if (!file) throw ChainBreakErr('user cancel');
        await invoke('save_file_b64', { file, b64: await content() });
        this.$toast.success(this.$t('quick.file_save_success'));
      } catch (e) {
        if (isChainBreakErr(e)) return;
        console.error('export err', e);
        this.$dialog.message(errorText(e));
      }
    },
    exportTxt() {
      const text = this.getCopyText();
      if (!text) return console.log('txt result empty');
      return this.saveExport('txt', () => textToBase64(text));
    },
    exportDocx() {
      const text = this.getCopyText();
      if (!text) return console.log('docx result empty');
      return this.saveExport('docx', () => textLinesToDocx(text.split('\n')));
    },
    exportXlsx() {
      const base64 = this.tableResult && this.tableResult.base64;
      if (!base64) return console.log('table result empty');
      return this.saveExport('xlsx', () => base64);
    },
  },
};
