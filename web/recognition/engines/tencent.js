// Table engine "tencent": the reply carries the workbook as Base64, or the vendor's error.
import { CustomErr } from '../../api/errors.js';
import { tablePayload } from '../tableMaterial.js';
import { malformed, requireObject } from './lineRecord.js';

// Headers and body of the request: the material's headers with the service's signature
// appended to Authorization, and the payload whose hash was signed.
export function tencentRequest(grant, base64, headers) {
  const params = requireObject(requireObject(grant).params);
  if (typeof params.signature !== 'string' || params.signature === '') throw malformed();
  const signed = { ...requireObject(headers) };
  signed.Authorization = `${signed.Authorization}${params.signature}`;
  return { headers: signed, body: tablePayload(base64) };
}

export function parseTencent(body) {
  const response = (body && typeof body === 'object' && body.Response) || {};
  if (response.Error) throw CustomErr(response.Error.Message);
  return { base64: typeof response.Data === 'string' ? response.Data : '' };
}
