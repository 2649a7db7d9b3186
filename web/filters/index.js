// Filters every template may use, also reachable as this.$formatDate and this.$hidePhone.

function pad2(n) {
  return String(n).padStart(2, '0');
}

// "yyyy-MM-dd hh:mm:ss"-style formats: the first run of each letter is replaced; a run of y
// by as many trailing digits of the four-digit year, a single M/d/h/m/s by the plain number
// and a longer run by two digits.
export function formatDate(value, format) {
  if (value === undefined) return '';
  const date = value instanceof Date ? value : new Date(value);
  let out = String(format ?? '');
  out = out.replace(/y+/, (run) =>
    String(date.getFullYear()).padStart(4, '0').slice(-Math.min(run.length, 4)),
  );
  const parts = [
    ['M', date.getMonth() + 1],
    ['d', date.getDate()],
    ['h', date.getHours()],
    ['m', date.getMinutes()],
    ['s', date.getSeconds()],
  ];
  for (const [letter, n] of parts) {
    out = out.replace(new RegExp(`${letter}+`), (run) => (run.length === 1 ? String(n) : pad2(n)));
  }
  return out;
}

// Masks the middle four of the first eleven digits in a row: "13812345678" → "138****5678".
export function hidePhone(text) {
  if (typeof text !== 'string') return text;
  return text.replace(/(\d{3})\d{4}(\d{4})/, '$1****$2');
}

export default {
  install(Vue) {
    Vue.filter('formatDate', formatDate);
    Vue.filter('hidePhone', hidePhone);
    Vue.prototype.$formatDate = formatDate;
    Vue.prototype.$hidePhone = hidePhone;
  },
};
