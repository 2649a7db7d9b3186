// The seven routes every window's router knows. Each page is loaded on first use of its route.
// The main window opens the page shell itself, "/index.html", which shows the batch text
// page just as "/" does.
export const routes = [
  {
    path: '/image-ocr/:lang?',
    alias: ['/', '/index.html'],
    name: 'home',
    component: () => import('../pages/image-ocr/index.vue'),
    meta: { active: 'home', keepAlive: true },
  },
  {
    path: '/image-to-latex/:lang?',
    name: 'latex',
    component: () => import('../pages/image-to-latex/index.vue'),
    meta: { active: 'latex', keepAlive: true },
  },
  {
    path: '/image-to-excel/:lang?',
    name: 'excel',
    component: () => import('../pages/image-to-excel/index.vue'),
    meta: { active: 'excel', keepAlive: true },
  },
  { path: '/settings', name: 'settings', component: () => import('../pages/settings/index.vue') },
  { path: '/quick', name: 'quick', component: () => import('../pages/quick/index.vue') },
  {
    path: '/permissions',
    name: 'permissions',
    component: () => import('../pages/permissions/index.vue'),
  },
  {
    path: '/login',
    name: 'login',
    component: () => import('../pages/login/index.vue'),
    props: (route) => ({ section: route.query.section, service: route.query.service }),
  },
];
