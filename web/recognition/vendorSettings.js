// Vendor account identifiers the client itself puts into requests, fixed at build time.
// None of them is a secret: the keys stay with the remote service.
const env = import.meta.env || {};

// Host name of the table engine's API endpoint (the Host header and the signed host).
export const tableHost = env.VITE_TENCENT_OCR_HOST || 'ocr.tencentcloudapi.com';

// Identifier of the table vendor's API key (36 letters and digits).
export const tencentSecretId = env.VITE_TENCENT_SECRET_ID || '';

// Identifier of the formula vendor's application (8 hexadecimal digits).
export const xunfeiAppId = env.VITE_XUNFEI_APP_ID || '';
