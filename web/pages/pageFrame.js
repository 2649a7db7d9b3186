// What every page does when it is created: say whether the frame draws the sidebar (the
// three batch pages do, every other page does not).
export default function pageFrame(withSidebar) {
  return {
    created() {
      this.$store.commit('app/setSidebarShow', withSidebar);
    },
    // A kept-alive page comes back without being created again.
    activated() {
      this.$store.commit('app/setSidebarShow', withSidebar);
    },
  };
}
