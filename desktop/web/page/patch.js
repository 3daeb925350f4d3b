// Applies the session's patch operations to the page's copy of the state:
// the one decoder of the toolkit's patch format (platform/appkit/StatePatch.h).
// Each operation is [op, front, middle, back(, value)]: its path is the
// previous operation's first `front` segments, then `middle` (segments joined
// by "/"; null for the whole state), then the previous path's last `back`
// segments. "r" replaces, "a" adds
// (inserts into an array; "-" appends), "d" deletes. Segments escape "~"
// and "/" as JSON pointers do.

const unescape = (token) => token.replaceAll('~1', '/').replaceAll('~0', '~');

export function applyPatch(state, operations) {
  let root = state;
  let previous = [];
  for (const [op, front, middle, back, value] of operations) {
    if (middle === null) {
      root = value;
      previous = [];
      continue;
    }
    const path = previous.slice(0, front).concat(middle.split('/'), back ? previous.slice(previous.length - back) : []);
    previous = path;
    const parts = path.map(unescape);
    const last = parts.pop();
    let parent = root;
    for (const part of parts) {
      // Own members only: a key such as "__proto__" must not reach a prototype.
      parent = parent !== null && typeof parent === 'object' && Object.hasOwn(parent, part) ? parent[part] : undefined;
      if (parent === undefined || parent === null || typeof parent !== 'object') {
        throw new Error(`patch path /${path.join('/')} does not exist`);
      }
    }
    if (Array.isArray(parent)) {
      if (op === 'a') {
        if (last === '-') parent.push(value);
        else parent.splice(Number(last), 0, value);
      } else if (op === 'd') {
        parent.splice(Number(last), 1);
      } else {
        parent[Number(last)] = value;
      }
    } else if (op === 'd') {
      delete parent[last];
    } else {
      Object.defineProperty(parent, last, { value, writable: true, enumerable: true, configurable: true });
    }
  }
  return root;
}
