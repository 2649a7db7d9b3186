import { describe, expect, it } from 'vitest';
import { formatDate, hidePhone } from '@/filters/index.js';

describe('formatDate', () => {
  const d = new Date(2026, 6, 4, 9, 5, 3);
  it.each([
    ['yyyy-MM-dd', '2026-07-04'],
    ['yy/M/d', '26/7/4'],
    ['hh:mm:ss', '09:05:03'],
    ['h:m:s', '9:5:3'],
    ['y', '6'],
    ['yyyyMMdd yyyy', '20260704 yyyy'],
    ['', ''],
  ])('%s → %s', (format, expected) => {
    expect(formatDate(d, format)).toBe(expected);
  });

  it('yields nothing for an undefined value and accepts a time stamp', () => {
    expect(formatDate(undefined, 'yyyy')).toBe('');
    expect(formatDate(d.getTime(), 'MM')).toBe('07');
  });
});

describe('hidePhone', () => {
  it.each([
    ['13812345678', '138****5678'],
    ['call 13812345678 now', 'call 138****5678 now'],
    ['138123456789', '138****56789'],
    ['1381234567', '1381234567'],
    ['a 1381234567 b 13912345678 c 13012345678', 'a 1381234567 b 139****5678 c 13012345678'],
    ['no digits', 'no digits'],
  ])('%s → %s', (text, expected) => {
    expect(hidePhone(text)).toBe(expected);
  });
});
