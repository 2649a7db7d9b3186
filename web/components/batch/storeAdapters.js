// How the batch machinery reaches a page's list in the UI store. A list module
// (`imageListModule`) has many records and an optional dragged order; the table page's
// module holds one record that a new image replaces.

export function listStore(ns) {
  return {
    sortable: true,
    records: (store) => Object.values(store.state[ns].images),
    shown(store, order) {
      const hashes = store.state[ns].imagesHashList;
      return hashes.length > 0
        ? store.getters[`${ns}/imagesListByHashList`](hashes)
        : store.getters[`${ns}/imagesListByOrder`](order);
    },
    get: (store, hash) => store.state[ns].images[hash],
    add: (store, record) => store.commit(`${ns}/addImage`, record),
    update: (store, hash, props) => store.commit(`${ns}/updateImage`, { hash, props }),
    remove: (store, hash) => store.commit(`${ns}/removeImage`, hash),
    removeAll: (store) => store.commit(`${ns}/removeAllImages`),
    setOrder: (store, hashes) => store.commit(`${ns}/updateHashList`, hashes),
  };
}

export function singleStore(ns = 'excel') {
  const records = (store) => Object.values(store.state[ns].excels);
  return {
    sortable: false,
    records,
    shown: (store) => records(store),
    get: (store, hash) => store.state[ns].excels[hash],
    add: (store, record) => store.commit(`${ns}/addExcel`, record),
    update: (store, hash, props) => store.commit(`${ns}/updateExcel`, { hash, props }),
    remove: (store, hash) => store.commit(`${ns}/removeExcel`, hash),
    removeAll: (store) => store.commit(`${ns}/removeAllExcels`),
    setOrder: () => {},
  };
}
