import { defineConfig } from 'vite';
import vue from '@vitejs/plugin-vue2';
import { fileURLToPath, URL } from 'node:url';

// The build is embedded into the client and served from app://localhost/, so every
// address is absolute from the root and scripts live under /static/js.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  plugins: [vue()],
  resolve: {
    alias: [
      { find: '@', replacement: fileURLToPath(new URL('.', import.meta.url)) },
      { find: '@shell', replacement: fileURLToPath(new URL('../shell/js', import.meta.url)) },
      // One Vue for the page and the CommonJS libraries: Element UI's `require("vue")` would
      // otherwise get a second copy, whose instances (the tooltip's popper) cannot render
      // the page's virtual nodes.
      { find: /^vue$/, replacement: 'vue/dist/vue.runtime.esm.js' },
    ],
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'static',
    chunkSizeWarningLimit: 4096,
    modulePreload: { polyfill: false },
    rollupOptions: {
      output: {
        entryFileNames: 'static/js/[name]-[hash].js',
        chunkFileNames: 'static/js/[name]-[hash].js',
        assetFileNames: 'static/[ext]/[name]-[hash][extname]',
      },
    },
  },
  server: { fs: { allow: ['..'] } },
  test: {
    environment: 'jsdom',
    include: ['tests/**/*.test.js'],
    setupFiles: ['tests/setup.js'],
    root: fileURLToPath(new URL('.', import.meta.url)),
  },
});
