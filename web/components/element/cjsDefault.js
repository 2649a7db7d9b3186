// Element UI ships CommonJS with `exports.default`; depending on the bundler's interop an
// import is either that object or the module wrapping it.
export function cjsDefault(mod) {
  return mod && mod.__esModule && mod.default ? mod.default : mod;
}
