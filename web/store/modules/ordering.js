// Orderings and filters shared by the batch lists.

// All decimal digits of a name read as one number: "a1b2-3.png" → 123; none → 0.
export function nameNumber(name) {
  const digits = String(name ?? '').replace(/[^0-9]/g, '');
  return digits ? Number(digits) : 0;
}

function cmp(a, b) {
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

// By name number, then name (code units), then size; "desc" reverses each step.
export function sortByName(records, order) {
  const sign = order === 'desc' ? -1 : 1;
  return [...records].sort(
    (a, b) =>
      sign *
      (cmp(nameNumber(a.name), nameNumber(b.name)) || cmp(a.name, b.name) || cmp(a.size, b.size)),
  );
}

// By place in `hashes` (a hash not in it counts as 0), then name number, then size.
export function sortByHashList(records, hashes) {
  const list = hashes || [];
  const place = (r) => Math.max(list.indexOf(r.hash), 0);
  return [...records].sort(
    (a, b) =>
      cmp(place(a), place(b)) || cmp(nameNumber(a.name), nameNumber(b.name)) || cmp(a.size, b.size),
  );
}

// Records for which at least one field of the filter has the filter's value (loosely equal).
export function countMatching(records, filter) {
  const entries = Object.entries(filter || {});
  if (entries.length === 0) return 0;
  // Loose equality on purpose: the pages compare flags and texts as they stored them.
  return records.filter((r) => entries.some(([k, v]) => r[k] == v)).length;
}
