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

export function sessionEndedNotice(ui) {
  if (!ui.sessionEnded) return null;
  return h('div', { key: 'session-ended', class: 'session-ended', role: 'alert' },
    h('div', { class: 'session-ended-title' }, 'The session has ended'),
    h('div', { class: 'session-ended-text' },
      'This page reconnects by itself when a session is back at this address.'));
}
