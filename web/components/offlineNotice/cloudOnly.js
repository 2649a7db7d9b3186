// For pages whose engines run only in the cloud (formulas, tables). Offline mode promises
// no network requests, so while it is on these pages send nothing: a recognition fails at
// once with the offline text, and the page can show that text.
import { CustomErr } from '@/api/errors.js';

export default {
  data() {
    return { shouldOffline: false };
  },
  created() {
    // Held so that a recognition asked for before the setting is read waits for it.
    this.offlineRead = Promise.resolve(this.$settings.get('should_offline')).then(
      (value) => {
        this.shouldOffline = value === true;
      },
      (e) => console.error('settings err', 'should_offline', e),
    );
    this.offlineUnlisten = this.$settings.onKeyChange('should_offline', (value) => {
      this.shouldOffline = value === true;
    });
  },
  beforeDestroy() {
    Promise.resolve(this.offlineUnlisten).then((off) => typeof off === 'function' && off());
  },
  methods: {
    // Fails with the offline error while offline mode is on.
    async requireOnline() {
      await this.offlineRead;
      if (this.shouldOffline) throw CustomErr(this.$t('settings.label_offline_sub'));
    },
  },
};
