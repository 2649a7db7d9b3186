import { beforeEach, describe, expect, it, vi } from 'vitest';

// A plain stub: a vi.fn returning a rejected promise trips vitest's unhandled-rejection check.
const calls = [];
let answer;
vi.mock('@shell/core.js', () => ({
  invoke: (...args) => {
    calls.push(args);
    return answer();
  },
}));
vi.mock('../../recognition/vendorHttp.js', () => ({
  getBytes: vi.fn(),
  isOwnAddress: () => false,
}));

const {
  fileNameFromUrl,
  getFileFromUrl,
  isImageDataUrl,
  isPdfDataUrl,
  isPdfEncrypted,
  makeFileName,
  readFileAsDataUrl,
  readPathAsDataUrl,
  MAX_DOWNLOAD_BYTES,
} = await import('../../recognition/fileUtils.js');
const { choose } = await import('../../recognition/image/compressor.js');

const NAME = /^(.+)_(\d{8})_(\d{6})_([0-9a-z]{8})\.(.+)$/;

describe('data URL tests', () => {
  it.each([
    ['data:image/png;base64,iVBOR', true, false],
    ['data:image/;base64,', true, false],
    ['data:image/svg+xml;base64,PHN2Zz4=', false, false],
    ['data:image/png;base64,AA"onload="x', false, false],
    [' data:image/png;base64,AA', false, false],
    ['data:application/pdf;base64,JVBERi0=', false, true],
    ['data:application/pdf;base64,JV"', false, false],
  ])('%s', (text, image, pdf) => {
    expect(isImageDataUrl(text)).toBe(image);
    expect(isPdfDataUrl(text)).toBe(pdf);
  });

  it('finds /Encrypt only in the last dictionary', () => {
    const pdf = (text) => `data:application/pdf;base64,${btoa(text)}`;
    expect(isPdfEncrypted(pdf('%PDF-1.7 trailer << /Root 1 0 R /Encrypt 5 0 R >> %%EOF'))).toBe(
      true,
    );
    expect(isPdfEncrypted(pdf('<< /Encrypt 5 0 R >> trailer << /Root 1 0 R >> %%EOF'))).toBe(false);
    expect(isPdfEncrypted(pdf('no dictionary'))).toBe(false);
    expect(isPdfEncrypted('data:application/pdf;base64,@@@')).toBe(false);
  });
});

describe('file names', () => {
  it('makes prefix_date_time_random.ext from a MIME type or data URL', () => {
    const cases = [
      ['screenshot', 'data:image/png;base64,AAAA', 'screenshot', 'png'],
      ['', 'image/jpeg', 'img', 'jpeg'],
      [undefined, undefined, 'img', 'png'],
      ['paste', 'image/svg+xml', 'paste', 'svg+xml'],
    ];
    for (const [prefix, type, wantPrefix, wantExt] of cases) {
      const m = NAME.exec(makeFileName(prefix, type));
      expect(m && [m[1], m[5]]).toEqual([wantPrefix, wantExt]);
    }
  });

  it.each([
    ['https://a.example/pics/cat.png?size=2#top', 'image/png', 'cat.png'],
    ['https://a.example/cat.JPG', 'image/jpeg', /^a_example_\d{8}_\d{6}_[0-9a-z]{8}\.jpeg$/],
    [
      'https://h1.h2:8080/render?id=3',
      'image/png; charset=binary',
      /^h1_h2_8080_\d{8}_\d{6}_[0-9a-z]{8}\.png$/,
    ],
    ['http://user@h.example/x', 'image/gif', /^user_h_example_.*\.gif$/],
    [`https://a.example/${'x'.repeat(97)}.png`, 'image/png', /^a_example_.*\.png$/],
    [`https://a.example/${'x'.repeat(96)}.png`, 'image/png', `${'x'.repeat(96)}.png`],
    ['', 'image/png', ''],
  ])('%s', (url, type, expected) => {
    const name = fileNameFromUrl(url, type);
    if (expected instanceof RegExp) expect(name).toMatch(expected);
    else expect(name).toBe(expected);
  });
});

describe('reading', () => {
  beforeEach(() => (calls.length = 0));

  it('reads a path through the native command and names it by its last segment', async () => {
    answer = () => Promise.resolve('data:image/png;base64,AAAA');
    await expect(readPathAsDataUrl('/home/u/Pictures/a b.png')).resolves.toEqual({
      name: 'a b.png',
      size: 26,
      dataUrl: 'data:image/png;base64,AAAA',
    });
    expect(calls).toEqual([['read_file_dataurl', { file: '/home/u/Pictures/a b.png' }]]);
    answer = () => Promise.reject('No such file or directory (os error 2)');
    await expect(readPathAsDataUrl('/nope')).rejects.toBe('No such file or directory (os error 2)');
  });

  it('reads a dropped file with its own type', async () => {
    const file = new File([Uint8Array.from([1, 2, 3])], 'x.bmp', { type: 'image/bmp' });
    await expect(readFileAsDataUrl(file)).resolves.toEqual({
      name: 'x.bmp',
      size: 3,
      dataUrl: 'data:image/bmp;base64,AQID',
    });
  });
});

describe('getFileFromUrl', () => {
  const reply = (over = {}) => ({
    status: 200,
    headers: { 'Content-Type': 'image/png' },
    data: Uint8Array.from([9, 8, 7]).buffer,
    ...over,
  });
  const client = (response, own = false) => ({
    getBytes: vi.fn().mockResolvedValue(response),
    isOwnAddress: () => own,
  });

  it('downloads an image as a named file of the reply type', async () => {
    const c = client(reply());
    const file = await getFileFromUrl('https://a.example/p/cat.png', c);
    expect([file.name, file.type, file.size]).toEqual(['cat.png', 'image/png', 3]);
    expect(await readFileAsDataUrl(file)).toMatchObject({ dataUrl: 'data:image/png;base64,CQgH' });
    expect(c.getBytes).toHaveBeenCalledWith(
      'https://a.example/p/cat.png',
      expect.objectContaining({ maxContentLength: MAX_DOWNLOAD_BYTES }),
    );
  });

  it.each([
    ['a status other than 200', 'https://a.example/x.png', reply({ status: 204 }), false],
    [
      'a reply that is not an image',
      'https://a.example/x.png',
      reply({ headers: { 'content-type': 'text/html' } }),
      false,
    ],
    [
      'a declared size over the cap',
      'https://a.example/x.png',
      reply({
        headers: { 'content-type': 'image/png', 'content-length': String(MAX_DOWNLOAD_BYTES + 1) },
      }),
      false,
    ],
    [
      'a body over the cap',
      'https://a.example/x.png',
      reply({ data: new ArrayBuffer(MAX_DOWNLOAD_BYTES + 1) }),
      false,
    ],
    ['a scheme other than http(s)', 'file:///etc/passwd', reply(), false],
    [
      'an address of the remote service',
      'https://api.vostrel.invalid/api/user/check',
      reply(),
      true,
    ],
  ])('refuses %s', async (_, url, response, own) => {
    const c = client(response, own);
    await expect(getFileFromUrl(url, c)).rejects.toThrow('Failed to get url to dataurl');
    if (!/^https?:/.test(url) || own) expect(c.getBytes).not.toHaveBeenCalled();
  });
});

describe('choosing the compressed answer', () => {
  const src = 'data:image/jpeg;base64,' + 'A'.repeat(100);
  it.each([
    [
      'a longer JPEG re-encoding keeps the source',
      src,
      'data:image/jpeg;base64,' + 'B'.repeat(200),
      'image/jpeg',
      src,
    ],
    [
      'a shorter one wins',
      src,
      'data:image/jpeg;base64,B',
      'image/jpeg',
      'data:image/jpeg;base64,B',
    ],
    [
      'a PNG is always re-encoded',
      'data:image/png;base64,A',
      'data:image/jpeg;base64,' + 'B'.repeat(200),
      'image/png',
      'data:image/jpeg;base64,' + 'B'.repeat(200),
    ],
    ['an empty encoding keeps the source', src, 'data:,', 'image/png', src],
    [
      'a turned JPEG is re-encoded even when longer',
      src,
      'data:image/jpeg;base64,' + 'B'.repeat(200),
      'image/jpeg',
      'data:image/jpeg;base64,' + 'B'.repeat(200),
      true,
    ],
  ])('%s', (_, source, encoded, inputType, expected, turned = false) => {
    expect(choose(source, encoded, inputType, 'image/jpeg', turned)).toBe(expected);
  });
});

describe('compressor input checks', () => {
  it.each([
    ['data:text/plain;base64,QUJD', 'The first argument must be an image File or Blob object.'],
    ['data:image;base64,QUJD', 'The first argument must be an image File or Blob object.'],
  ])('%s is refused', async (dataUrl, message) => {
    const { compressImage } = await import('../../recognition/fileUtils.js');
    await expect(compressImage(dataUrl)).rejects.toThrow(message);
  });

  it('refuses what is not a file', async () => {
    const { Compressor } = await import('../../recognition/image/compressor.js');
    await expect(new Compressor('data:image/png;base64,AA').done).rejects.toThrow(
      'The first argument must be a File or Blob object.',
    );
  });
});
