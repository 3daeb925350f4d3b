// Applies the session's compact patch operations to the page's copy of the
// state: ["r", path, value] replaces, ["a", path, value] adds (inserts into
// an array; "-" appends), ["d", path] deletes. Paths are JSON pointers.

function tokens(path) {
  return path.split('/').slice(1).map((t) => t.replaceAll('~1', '/').replaceAll('~0', '~'));
}

export function applyPatch(state, operations) {
  let root = state;
  for (const [op, path, value] of operations) {
    if (path === '') {
      root = value;
      continue;
    }
    const parts = tokens(path);
    const last = parts.pop();
    let parent = root;
    for (const part of parts) {
      parent = Array.isArray(parent) ? parent[Number(part)] : parent?.[part];
      if (parent === undefined || parent === null || typeof parent !== 'object') {
        throw new Error(`patch path ${path} does not exist`);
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
      parent[last] = value;
    }
  }
  return root;
}
