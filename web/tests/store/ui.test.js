import { beforeEach, describe, expect, it } from 'vitest';
import { createUiStore } from '@/store/index.js';
import { nameNumber } from '@/store/modules/ordering.js';

const rec = (hash, name, size = 10, extra = {}) => ({
  hash,
  name,
  size,
  dataUrl: `data:${hash}`,
  dataUrlOrigin: `data:${hash}`,
  result: {},
  status: 'pending',
  isSuccess: false,
  ...extra,
});

let store;
beforeEach(() => {
  store = createUiStore();
});

const names = (list) => list.map((r) => r.name);

describe('app module', () => {
  it('switches its three flags', () => {
    store.commit('app/setSidebarShow', true);
    store.commit('app/showScreenMask');
    store.commit('app/setUserChecked', true);
    expect(store.state.app).toEqual({
      isSidebarShow: true,
      isScreenMaskShow: true,
      isUserChecked: true,
    });
    store.commit('app/hideScreenMask');
    expect(store.state.app.isScreenMaskShow).toBe(false);
  });
});

describe.each(['ocr', 'latex'])('%s list', (m) => {
  const add = (r) => store.commit(`${m}/addImage`, r);
  const byOrder = (o) => names(store.getters[`${m}/imagesListByOrder`](o));

  it('keeps the first record of an image added twice, whatever its name', () => {
    add(rec('h1', 'first.png'));
    add(rec('h1', 'renamed.png'));
    expect(store.getters[`${m}/imagesAllCount`]).toBe(1);
    expect(store.state[m].images.h1.name).toBe('first.png');
  });

  it('orders by the number in the names, then name, then size', () => {
    add(rec('a', 'img10.png'));
    add(rec('b', 'img2.png'));
    add(rec('c', 'img1.png'));
    add(rec('d', 'b1.png', 5));
    add(rec('e', 'a1.png', 9));
    add(rec('f', 'a1.png', 3));
    expect(byOrder('asc')).toEqual([
      'a1.png',
      'a1.png',
      'b1.png',
      'img1.png',
      'img2.png',
      'img10.png',
    ]);
    expect(
      store.getters[`${m}/imagesListByOrder`]('asc')
        .slice(0, 2)
        .map((r) => r.size),
    ).toEqual([3, 9]);
    expect(byOrder('desc')).toEqual([
      'img10.png',
      'img2.png',
      'img1.png',
      'b1.png',
      'a1.png',
      'a1.png',
    ]);
    expect(byOrder('sideways')).toEqual(byOrder('asc'));
  });

  it('keeps a dragged order: new records go last, removed ones leave it, a name order clears it', () => {
    add(rec('a', 'a1'));
    add(rec('b', 'b2'));
    add(rec('c', 'c3'));
    store.commit(`${m}/updateHashList`, ['c', 'a', 'b']);
    add(rec('d', 'd0'));
    expect(store.state[m].imagesHashList).toEqual(['c', 'a', 'b', 'd']);
    store.commit(`${m}/removeImage`, 'a');
    expect(store.state[m].imagesHashList).toEqual(['c', 'b', 'd']);
    const listed = store.getters[`${m}/imagesListByHashList`](store.state[m].imagesHashList);
    expect(listed.map((r) => r.hash)).toEqual(['c', 'b', 'd']);
    store.commit(`${m}/updateHashList`, []);
    add(rec('e', 'e9'));
    expect(store.state[m].imagesHashList).toEqual([]);
  });

  it('ranks a record missing from the hash list with the first one, then by name number and size', () => {
    add(rec('a', 'x5', 1));
    add(rec('b', 'x7', 1));
    add(rec('z', 'x6', 1));
    const listed = store.getters[`${m}/imagesListByHashList`](['a', 'b']);
    expect(listed.map((r) => r.hash)).toEqual(['a', 'z', 'b']);
  });

  it('updates a known record field by field and ignores an unknown hash', () => {
    add(rec('a', 'a1'));
    store.commit(`${m}/updateImage`, { hash: 'a', props: { status: 'processing' } });
    store.commit(`${m}/updateImage`, { hash: 'gone', props: { status: 'solved' } });
    expect(store.state[m].images.a).toMatchObject({
      status: 'processing',
      name: 'a1',
      isSuccess: false,
    });
    expect(Object.keys(store.state[m].images)).toEqual(['a']);
  });

  it('counts by filter with loose equality; an empty filter counts nothing', () => {
    add(rec('a', 'a', 1, { status: 'processing' }));
    add(rec('b', 'b', 1, { status: 'solved', isSuccess: true }));
    const count = store.getters[`${m}/imagesCount`];
    expect(count({ isSuccess: false })).toBe(1);
    expect(count({ status: 'processing' })).toBe(1);
    expect(count({ status: 'solved', isSuccess: false })).toBe(2);
    expect(count({})).toBe(0);
    expect(count()).toBe(0);
    store.commit(`${m}/updateImage`, { hash: 'a', props: { status: 'solved' } });
    expect(count({ status: 'processing' })).toBe(0);
    store.commit(`${m}/removeAllImages`);
    expect(store.getters[`${m}/imagesAllCount`]).toBe(0);
  });
});

describe('excel module', () => {
  it('holds one image: a different one replaces it, the same one changes nothing', () => {
    store.commit('excel/addExcel', rec('a', 'a'));
    store.commit('excel/updateExcel', { hash: 'a', props: { status: 'solved' } });
    store.commit('excel/addExcel', rec('a', 'again'));
    expect(store.state.excel.excels.a.status).toBe('solved');
    store.commit('excel/addExcel', rec('b', 'b'));
    expect(Object.keys(store.state.excel.excels)).toEqual(['b']);
    expect(store.getters['excel/excelsCount']({ status: 'pending' })).toBe(1);
    store.commit('excel/removeExcel', 'b');
    expect(store.getters['excel/excelsAllCount']).toBe(0);
  });

  it('keeps the ocr and latex lists apart', () => {
    store.commit('ocr/addImage', rec('a', 'a'));
    expect(store.getters['latex/imagesAllCount']).toBe(0);
  });
});

describe('name number', () => {
  it.each([
    ['a12b3.png', 123],
    ['noDigits.png', 0],
    ['', 0],
    ['007.jpg', 7],
  ])('%s → %d', (name, n) => expect(nameNumber(name)).toBe(n));
});
