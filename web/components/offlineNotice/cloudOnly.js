// For pages whose engines run only in the cloud (formulas, tables). Offline mode promises
// no network requests, so while it is on these pages send nothing: a recognition fails at
// once with the offline text, and the page can show that text.
import { CustomErr } from '@/api/errors.js';

export default {
  data() {
    return { shouldOffline: false };
  },
  async created() {
    try {
      this.shouldOffline = (await this.$settings.get('should_offline')) === true;
    } catch (e) {
      console.error('settings err', 'should_offline', e);
    }
    this.offlineUnlisten = this.$settings.onKeyChange('should_offline', (value) => {
      this.shouldOffline = value === true;
    });
  },
  beforeDestroy() {
    Promise.resolve(this.offlineUnlisten).then((off) => typeof off === 'function' && off());
  },
  methods: {
    // Throws the offline error while offline mode is on.
    requireOnline() {
      if (this.shouldOffline) throw CustomErr(this.$t('settings.label_offline_sub'));
    },
  },
};
