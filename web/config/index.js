// Build-time configuration. The build passes the remote service's addresses in the
// environment (VITE_BASE_API, VITE_DEV_API), the makers' site (VITE_SITE_URL) and the pages
// the settings page opens (VITE_HELP_URL, VITE_FEEDBACK_URL, VITE_API_DOC_URL), and
// VITE_DEV_BUILD=1 for development and test-hook builds; the plain-HTTP development address
// exists only in those builds.
const env = import.meta.env || {};

export const devBuild = env.VITE_DEV_BUILD === '1';

// Development builds only: an end-to-end case points the window at a service and fake
// vendors of its own (on ports of its own) through the window's session storage, which its
// injected script sets before reloading the page: {"devApi": "...", "vendorHosts": "..."}.
export const DEV_OVERRIDES_KEY = 'vostrel.dev';
export function devOverrides(storage = globalThis.sessionStorage) {
  if (!devBuild || !storage) return {};
  try {
    const value = JSON.parse(storage.getItem(DEV_OVERRIDES_KEY) || '{}');
    return value && typeof value === 'object' ? value : {};
  } catch {
    return {};
  }
}

function siteLink(page) {
  const site = env.VITE_SITE_URL || 'https://www.vostrel.invalid/';
  return new URL(page, site.endsWith('/') ? site : `${site}/`).href;
}

const config = {
  title: '图片转文字 - 图片转Excel表格 - PDF转Word - Vostrel',
  devBuild,
  api: {
    base_api: env.VITE_BASE_API || 'https://api.vostrel.invalid/api/',
    dev_api: devBuild
      ? devOverrides().devApi || env.VITE_DEV_API || 'http://127.0.0.1:18080/api/'
      : '',
  },
  links: {
    // The makers' site (VITE_SITE_URL) names the formulas the engine reads on this page.
    supported_formula: siteLink('supportedformula.html'),
    // Pages the settings page opens in the browser: their own settings, else the site's.
    help: env.VITE_HELP_URL || siteLink('help'),
    feedback: env.VITE_FEEDBACK_URL || siteLink('feedback'),
    api_doc: env.VITE_API_DOC_URL || siteLink('docs/local-server'),
  },
};

// Where the remote service's relative paths are sent.
export function serviceBaseUrl(c = config) {
  return c.devBuild && c.api.dev_api ? c.api.dev_api : c.api.base_api;
}

export default config;
