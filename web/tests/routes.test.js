import { describe, expect, it } from 'vitest';
import { routes } from '../router/routes.js';
import { createRouter } from '../router/index.js';

describe('route table', () => {
  it('holds the seven routes with their meta', () => {
    const rows = routes.map((r) => [
      r.path,
      r.alias ?? null,
      r.meta?.active ?? null,
      !!r.meta?.keepAlive,
    ]);
    expect(rows).toEqual([
      ['/image-ocr/:lang?', ['/', '/index.html'], 'home', true],
      ['/image-to-latex/:lang?', null, 'latex', true],
      ['/image-to-excel/:lang?', null, 'excel', true],
      ['/settings', null, null, false],
      ['/quick', null, null, false],
      ['/permissions', null, null, false],
      ['/login', null, null, false],
    ]);
  });

  it.each([
    ['/', 'home'],
    ['/index.html', 'home'],
    ['/image-ocr', 'home'],
    ['/image-ocr/en', 'home'],
    ['/image-to-latex/whatever', 'latex'],
    ['/image-to-excel', 'excel'],
    ['/login?section=login&service=single', 'login'],
    ['/quick', 'quick'],
  ])('%s opens the %s route', (path, name) => {
    expect(createRouter().resolve(path).route.name).toBe(name);
  });

  it('matches no route for an unknown path', () => {
    expect(createRouter().resolve('/nowhere').route.matched).toHaveLength(0);
  });

  it('hands the login query to the page as props', () => {
    const login = routes.find((r) => r.path === '/login');
    expect(login.props({ query: { section: 'login', service: 'single' } })).toEqual({
      section: 'login',
      service: 'single',
    });
  });
});
