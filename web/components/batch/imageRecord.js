// A list record made from a file item: hashed as read, compressed once, pending.
import Rusha from 'rusha';
import { compressImage } from '@/recognition/image/compressImage.js';

export function sha1Hex(text) {
  return Rusha.createHash().update(String(text)).digest('hex');
}

// Only the compressed image is kept: the data URL as read is dropped once it is hashed.
export async function newImageRecord(item, compress = compressImage) {
  const hash = sha1Hex(item.dataUrl);
  const dataUrl = await compress(item.dataUrl);
  return {
    hash,
    name: item.name,
    size: dataUrl.length,
    dataUrl,
    dataUrlOrigin: dataUrl,
    result: {},
    status: 'pending',
    isSuccess: false,
  };
}

// The props that put a record back to pending, and those of a finished recognition.
export const pendingProps = () => ({ result: {}, status: 'pending', isSuccess: false, error: '' });
export const solvedProps = (result) => ({ result, status: 'solved', isSuccess: true, error: '' });
// A failed record keeps what went wrong, for its tile to say.
export const failedProps = (error = '') => ({
  result: {},
  status: 'solved',
  isSuccess: false,
  error,
});
