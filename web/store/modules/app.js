// Frame flags of one window: the sidebar, the screen mask and the session-check throttle.
export default {
  namespaced: true,
  state: () => ({
    isSidebarShow: false,
    isScreenMaskShow: false,
    isUserChecked: false,
  }),
  mutations: {
    showScreenMask(state) {
      state.isScreenMaskShow = true;
    },
    hideScreenMask(state) {
      state.isScreenMaskShow = false;
    },
    setSidebarShow(state, value) {
      state.isSidebarShow = Boolean(value);
    },
    setUserChecked(state, value) {
      state.isUserChecked = Boolean(value);
    },
  },
};
