// The seven routes every window's router knows. Pages are loaded on first use.
const PagePlaceholder = () => import('../pages/PagePlaceholder.vue');

export const routes = [
  {
    path: '/image-ocr/:lang?',
    alias: '/',
    name: 'home',
    component: PagePlaceholder,
    meta: { active: 'home', keepAlive: true },
  },
  {
    path: '/image-to-latex/:lang?',
    name: 'latex',
    component: PagePlaceholder,
    meta: { active: 'latex', keepAlive: true },
  },
  {
    path: '/image-to-excel/:lang?',
    name: 'excel',
    component: PagePlaceholder,
    meta: { active: 'excel', keepAlive: true },
  },
  { path: '/settings', name: 'settings', component: PagePlaceholder },
  { path: '/quick', name: 'quick', component: PagePlaceholder },
  { path: '/permissions', name: 'permissions', component: PagePlaceholder },
  {
    path: '/login',
    name: 'login',
    component: PagePlaceholder,
    props: (route) => ({ section: route.query.section, service: route.query.service }),
  },
];
