// What the page does once the session's stream drops: retries that back
// off while nothing answers, and a plain notice once the session is gone.
import { h } from './dom.js';

const firstRetry = 500;
const longestRetry = 8000;

// Milliseconds before the retry after `failed` failed attempts: half a
// second, doubling to eight, so a session back on this address is found
// within seconds and a gone one costs a request every eight.
export function retryDelay(failed) {
  return Math.min(longestRetry, firstRetry * 2 ** Math.max(0, failed));
}

const notices = {
  ended: ['The session has ended', 'This page reconnects by itself when the session is back at this address.'],
  refused: ['This page is no longer connected', 'The session at this address does not know this page: open the address it printed.'],
};

export function sessionEndedNotice(ui) {
  const notice = notices[ui.sessionEnded];
  if (!notice) return null;
  const [title, text] = notice;
  return h('div', { key: 'session-ended', class: 'session-ended', role: 'alert' },
    h('div', { class: 'session-ended-title' }, title),
    h('div', { class: 'session-ended-text' }, text));
}
