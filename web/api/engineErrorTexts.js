// Codes of the cloud engines and the fixed texts shown for them in every language.
export default {
  10029: '服务调用失败',
  10222: '上传数据超过最大限制',
  10313: 'appid不合法',
  40200: '图片文字过于密集',
  40304: '图片尺寸有问题',
};
