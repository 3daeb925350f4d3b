// The one way the page changes anything: a JSON request to the session's
// input endpoint. Refusals are shown, never thrown.
import { pageHeaders } from './access.js';

let report = () => {};

export function onInputResult(callback) {
  report = callback;
}

export async function send(request) {
  try {
    const response = await fetch('/input', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', ...pageHeaders() },
      body: JSON.stringify(request),
    });
    if (!response.ok) {
      report({ ok: false, request, status: response.status, message: (await response.text()).trim() });
      return null;
    }
    const reply = await response.json();
    report({ ok: true, request, reply });
    return reply;
  } catch (error) {
    report({ ok: false, request, status: 0, message: String(error) });
    return null;
  }
}
