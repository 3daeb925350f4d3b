// Looks a name from a snapshot up in one of the page's tables. Only the
// table's own keys count, so a name such as "constructor" finds nothing.
export function named(table, name) {
  return typeof name === 'string' && Object.hasOwn(table, name) ? table[name] : undefined;
}
