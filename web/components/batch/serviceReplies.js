// Batch registration: a run of several recognitions asks the remote service once, first.
import { v1 as uuidv1 } from 'uuid';
import { signBatchNew } from '@/api/signApi.js';
import { grantOf } from '@/recognition/recognizeImage.js';

// Registers a run of `count` recognitions and answers its id. `nonce` is sent when given; a
// refusal fails with the text the user is shown.
export async function registerBatch({ count, nonce, t, sign = signBatchNew, newId = uuidv1 }) {
  const body = { batchId: newId(), batchCount: count };
  if (nonce !== undefined) body.batchNonce = nonce;
  grantOf(await sign(body), { limited: t('app.ocr_limited') });
  return body.batchId;
}
