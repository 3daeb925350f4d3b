// The page's server refuses what a hostile page or a stray client would send.
import { test, expect, request as requestContext } from '@playwright/test';
import http from 'node:http';
import { startFixture, admit } from '../support/fixture.js';
import * as scene from '../support/scenes.js';
import * as product from '../support/product.js';

let fixture;
let admitted;  // what an admitted page sends: its cookie and its secret
test.beforeAll(async () => {
  fixture = await startFixture(scene.desktop());
  admitted = await admit(fixture.port, fixture.token);
});
test.afterAll(async () => {
  await fixture.close();
});

// A raw request, so Host and Origin can be anything.
function raw(method, path, headers, body) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: fixture.port, method, path, headers, setHost: false }, (res) => {
      let text = '';
      res.on('data', (chunk) => { text += chunk; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: text }));
    });
    req.on('error', reject);
    if (body) req.write(body);
    req.end();
  });
}

const host = () => `127.0.0.1:${fixture.port}`;

test('requests without the token are refused, with the page policy', async () => {
  for (const path of ['/', '/main.js', '/events', '/state']) {
    const response = await raw('GET', path, { Host: host() });
    expect(response.status, path).toBe(403);
    expect(response.headers['content-security-policy']).toContain("default-src 'none'");
    expect(response.headers['access-control-allow-origin']).toBeUndefined();
  }
  expect((await raw('GET', '/?token=0123456789abcdef0123456789abcdef', { Host: host() })).status).toBe(403);
});

test('a foreign Host is refused even with the token (DNS rebinding)', async () => {
  for (const foreign of [`rebind.example:${fixture.port}`, `localhost:${fixture.port}`, '127.0.0.1']) {
    const response = await raw('GET', `/?token=${fixture.token}`, { Host: foreign, ...admitted });
    expect(response.status, foreign).toBe(403);
  }
});

test('input from a foreign Origin, or with none, is refused; a preflight gets no CORS', async () => {
  const body = JSON.stringify({ action: 'click', app: 7001, target: 'statusItem', index: 0 });
  const base = { Host: host(), ...admitted, 'Content-Type': 'application/json' };
  expect((await raw('POST', '/input', { ...base, Origin: 'http://rebind.example' }, body)).status).toBe(403);
  expect((await raw('POST', '/input', base, body)).status).toBe(403);
  const preflight = await raw('OPTIONS', '/input', { ...base, Origin: 'http://rebind.example', 'Access-Control-Request-Method': 'POST' });
  expect(preflight.status).toBe(405);
  expect(preflight.headers['access-control-allow-origin']).toBeUndefined();
  expect((await raw('POST', '/input', { ...base, Origin: `http://${host()}` }, body)).status).toBe(200);
  expect(fixture.inputs).toHaveLength(1);
});

test('malformed bodies and unknown ids are 400s and the server carries on', async () => {
  const base = { Host: host(), ...admitted, 'Content-Type': 'application/json', Origin: `http://${host()}` };
  for (const body of ['{', '[]', '"text"', '{"no": "action"}', JSON.stringify({ action: 'tap', window: 'w-unknown' }), JSON.stringify({ action: 'tap', element: 42 })]) {
    expect((await raw('POST', '/input', base, body)).status, body).toBe(400);
  }
  expect((await raw('GET', '/state', { Host: host(), ...admitted })).status).toBe(200);
});

test('a leaked cookie alone reads nothing and sends nothing', async () => {
  // The cookie as any other server on 127.0.0.1 receives it from the browser.
  const leaked = { Host: host(), Cookie: admitted.Cookie };
  expect(admitted.Cookie).not.toContain(fixture.token);
  expect((await raw('GET', '/state', leaked)).status).toBe(403);
  expect((await raw('GET', '/events', leaked)).status).toBe(403);
  const origin = { ...leaked, Origin: `http://${host()}` };
  expect((await raw('POST', '/ticket', origin)).status).toBe(403);
  const body = JSON.stringify({ action: 'click', app: 7001, target: 'statusItem', index: 0 });
  const count = fixture.inputs.length;
  expect((await raw('POST', '/input', { ...origin, 'Content-Type': 'application/json' }, body)).status).toBe(403);
  expect(fixture.inputs).toHaveLength(count);
  // A stream's ticket opens one stream, once.
  const ticket = JSON.parse((await raw('POST', '/ticket', { ...origin, 'X-Drovane-Page': admitted['X-Drovane-Page'] })).body).ticket;
  const first = await rawStream(`/events?ticket=${ticket}`, leaked);
  expect(first).toContain('event: state');
  expect((await raw('GET', `/events?ticket=${ticket}`, leaked)).status).toBe(403);
});

// The start of an event stream, then the connection is dropped.
function rawStream(path, headers) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: fixture.port, method: 'GET', path, headers, setHost: false }, (res) => {
      let text = '';
      res.on('data', (chunk) => {
        text += chunk;
        if (text.includes('\n\n')) {
          req.destroy();
          resolve(text);
        }
      });
      res.on('end', () => resolve(text));
    });
    req.on('error', reject);
    req.end();
  });
}

test('a page on another origin cannot read the state or send input', async ({ page, browser }) => {
  // The session's own page sets the cookie in this browser first.
  await page.goto(fixture.url);
  await expect(page.locator('.status-item')).toHaveCount(1);
  // A second server on another port plays the hostile site.
  const hostile = http.createServer((req, res) => {
    res.setHeader('Content-Type', 'text/html');
    res.end('<!doctype html><title>hostile</title>');
  });
  await new Promise((resolve) => hostile.listen(0, '127.0.0.1', resolve));
  try {
    const other = await page.context().newPage();
    await other.goto(`http://127.0.0.1:${hostile.address().port}/`);
    const results = await other.evaluate(async (target) => {
      const outcome = {};
      try {
        await fetch(`${target}/state`, { credentials: 'include' });
        outcome.read = 'read';
      } catch {
        outcome.read = 'blocked';
      }
      try {
        const response = await fetch(`${target}/input`, { method: 'POST', mode: 'no-cors', credentials: 'include', headers: { 'Content-Type': 'text/plain' }, body: '{"action":"click"}' });
        outcome.post = response.type;
      } catch {
        outcome.post = 'blocked';
      }
      return outcome;
    }, fixture.origin);
    expect(results.read).toBe('blocked');
    // Whatever the browser did with the opaque post, the session got nothing.
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(fixture.inputs.filter((input) => input.action === 'click' && input.target === undefined)).toHaveLength(0);
  } finally {
    hostile.close();
  }
});

test('the page obeys its content security policy: no inline script or style is needed', async ({ page }) => {
  const violations = [];
  page.on('console', (message) => {
    if (/Content Security Policy/i.test(message.text())) violations.push(message.text());
  });
  await page.goto(fixture.url);
  await expect(page.locator('.status-item')).toHaveCount(1);
  await fixture.publish(scene.desktop({ app: product.menuBarScreen({ transfers: [product.copyTransfer('a', 0.5)], open: true }) }));
  await expect(page.locator('.tk-window.kind-popover')).toBeVisible();
  expect(violations).toEqual([]);
});
