// Sizes and colours the frame's style sheets are built on, for scripts that need them.
export default {
  sidebarWidth: '200px',
  titlebarHeight: '0px',
  imageLiWidth: '96.0869565217px',
  imageLiHeight: '130px',
  resultWidth: '80vw',
  resultHeight: '95vh',
  menuText: '#bfcbd9',
  menuActiveText: '#409eff',
  subMenuActiveText: '#f4f4f5',
  menuBg: '#304156',
  menuHover: '#263445',
  subMenuBg: '#1f2d3d',
  subMenuHover: '#001528',
  accent: '#469456',
};
