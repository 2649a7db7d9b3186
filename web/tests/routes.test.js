import { describe, expect, it } from 'vitest';
import { routes } from '../router/routes.js';

describe('route table', () => {
  it('holds the seven routes with their meta', () => {
    const rows = routes.map((r) => [r.path, r.alias ?? null, r.meta?.active ?? null]);
    expect(rows).toEqual([
      ['/image-ocr/:lang?', '/', 'home'],
      ['/image-to-latex/:lang?', null, 'latex'],
      ['/image-to-excel/:lang?', null, 'excel'],
      ['/settings', null, null],
      ['/quick', null, null],
      ['/permissions', null, null],
      ['/login', null, null],
    ]);
  });

  it('hands the login query to the page as props', () => {
    const login = routes.find((r) => r.path === '/login');
    expect(login.props({ query: { section: 'login', service: 'single' } })).toEqual({
      section: 'login',
      service: 'single',
    });
  });
});
