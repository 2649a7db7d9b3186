// Batch registration and the refusal rule shared by every grant of the batch pages.
import { v1 as uuidv1 } from 'uuid';
import { CustomErr } from '@/api/errors.js';
import { signBatchNew } from '@/api/signApi.js';

// A reply with code 0 refuses the work: "limited" has its own message, any other reason
// shows the service's text. Answers the reply's data otherwise.
export function grantedData(reply, t) {
  if (reply && reply.code === 0) {
    const limited = reply.data && reply.data.reason === 'limited';
    throw CustomErr(limited ? t('app.ocr_limited') : reply.msg);
  }
  return reply ? reply.data : undefined;
}

// Registers a run of `count` recognitions and answers its id. `nonce` is sent when given.
export async function registerBatch({ count, nonce, t, sign = signBatchNew, newId = uuidv1 }) {
  const body = { batchId: newId(), batchCount: count };
  if (nonce !== undefined) body.batchNonce = nonce;
  grantedData(await sign(body), t);
  return body.batchId;
}
