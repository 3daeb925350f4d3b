// The page's own secret. The session hands it over once, in the address's
// fragment (which a browser never sends to a server), and the page sends it
// in a header with every request; the session's cookie reaches every server
// on 127.0.0.1 and alone admits nobody. It stays in this tab's session
// storage, so a reload keeps it.
const key = 'drovane-page';
const handed = /^#page=([0-9a-f]{32})$/.exec(location.hash);
if (handed) {
  sessionStorage.setItem(key, handed[1]);
  history.replaceState(null, '', location.pathname);
}

export function pageHeaders() {
  return { 'X-Drovane-Page': sessionStorage.getItem(key) || '' };
}

// An event stream cannot send a header: it opens with a ticket, good for one
// stream, that the secret buys.
export async function eventsAddress() {
  const response = await fetch('/ticket', { method: 'POST', headers: pageHeaders() });
  if (!response.ok) throw Object.assign(new Error(`no event stream: ${response.status}`), { status: response.status });
  const { ticket } = await response.json();
  return `/events?ticket=${encodeURIComponent(ticket)}`;
}
