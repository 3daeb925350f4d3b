// The page against a real drovane-desktop session: real copies in the
// simulated Finder, its progress window and sheet, System Settings, and the
// session server's own security checks.
import { test, expect } from '@playwright/test';
import http from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { tmpdir } from 'node:os';
import { startSession, program } from '../support/session.js';
import { artifacts, admit } from '../support/fixture.js';

const shots = path.join(artifacts, 'screenshots');
mkdirSync(shots, { recursive: true });

let session;
test.beforeEach(async () => {
  // Slow enough that the 320 MB sample takes 80 s, longer than a test may
  // run: a check of a running copy never finds it finished, however slow
  // the machine.
  session = await startSession(['--copy-rate', '4000000', '--trust', 'com.example.drovane']);
});
test.afterEach(async () => {
  await session.close();
});

async function openWindows(page) {
  await page.goto(session.url);
  for (const folder of ['Movies', 'Backups']) {
    await page.getByRole('button', { name: 'Go', exact: true }).click();
    await page.getByRole('menuitem', { name: folder, exact: true }).click();
    await expect(page.getByRole('dialog', { name: folder, exact: true })).toBeVisible();
  }
}

test('a drag between Finder windows makes a real copy with a live row, and Stop removes it', async ({ page }) => {
  await page.setViewportSize({ width: 1512, height: 982 });
  await openWindows(page);
  const movies = page.getByRole('dialog', { name: 'Movies', exact: true });
  const backups = page.getByRole('dialog', { name: 'Backups', exact: true });
  await movies.locator('[data-name="Holiday.mov"]').dragTo(backups.locator('.finder-items'));

  const progress = page.locator('.finder-window.kind-progress');
  const row = progress.locator('.progress-row');
  await expect(row).toHaveCount(1);
  await expect(row.locator('.progress-primary')).toContainText('Holiday.mov');
  const fill = row.locator('.v-progress .fill');
  await expect.poll(async () => parseFloat(await fill.evaluate((e) => e.style.width || '0')), { timeout: 15_000 }).toBeGreaterThan(2);
  await page.screenshot({ path: path.join(shots, 'live-copy.png') });

  // The Window menu's item is enabled while the row runs.
  await page.getByRole('button', { name: 'Window', exact: true }).click();
  await expect(page.getByRole('menu').getByRole('menuitem')).toBeEnabled();
  await page.keyboard.press('Escape');

  await row.getByRole('button', { name: /^Stop/ }).click();
  await expect(row).toHaveCount(0, { timeout: 15_000 });
  await expect.poll(() => existsSync(path.join(session.home, 'Backups/Holiday.mov')), { timeout: 10_000 }).toBe(false);
});

test('Copy To finishes a small copy on disk; a second one raises the sheet and Replace answers it', async ({ page }) => {
  await page.setViewportSize({ width: 1512, height: 982 });
  await session.ctl('rate', '1000000000');
  await openWindows(page);
  const movies = page.getByRole('dialog', { name: 'Movies', exact: true });
  await movies.locator('[data-name="Interview.mp4"]').click();
  await expect(movies.locator('[data-name="Interview.mp4"]')).toHaveAttribute('aria-selected', 'true');
  await movies.getByRole('combobox', { name: 'Copy To', exact: true }).selectOption({ label: 'Backups' });
  const target = path.join(session.home, 'Backups/Interview.mp4');
  await expect.poll(() => existsSync(target) && statSync(target).size, { timeout: 20_000 }).toBe(statSync(path.join(session.home, 'Movies/Interview.mp4')).size);
  await expect(page.getByRole('dialog', { name: 'Backups', exact: true }).locator('[data-name="Interview.mp4"]')).toBeVisible();
  await expect(page.locator('.progress-row')).toHaveCount(0, { timeout: 20_000 });

  await movies.getByRole('combobox', { name: 'Copy To', exact: true }).selectOption({ label: 'Backups' });
  const sheet = page.getByRole('alertdialog');
  await expect(sheet).toBeVisible();
  await sheet.getByRole('button', { name: /Replace/ }).click();
  await expect(sheet).toHaveCount(0);
});

test('System Settings opens from the session panel; faults and the copy rate reach the session', async ({ page }) => {
  await page.goto(session.url);
  await page.getByRole('complementary', { name: 'Session', exact: true }).getByRole('button', { name: 'System Settings…', exact: true }).click();
  const settings = page.getByRole('dialog', { name: 'System Settings', exact: true });
  await expect(settings).toBeVisible();
  await expect(settings.locator('[data-pane="accessibility"]')).toBeVisible();
  await session.ctl('fault', 'hung', 'on');
  await expect(page.getByRole('checkbox', { name: 'Finder hung', exact: true })).toBeChecked();
  await page.getByRole('checkbox', { name: 'Finder hung', exact: true }).uncheck();
  await expect.poll(async () => (await session.state()).finder.faults.hung).toBe(false);
  await page.getByRole('combobox', { name: 'Copy rate', exact: true }).selectOption({ label: '200 MB/s' });
  await expect.poll(async () => (await session.state()).copyRate).toBe(200e6);
});

test('the session panel switches Finder to Japanese while a copy runs; an unknown code is refused', async ({ page }) => {
  await page.setViewportSize({ width: 1512, height: 982 });
  await page.goto(session.url);
  expect((await session.ctl('copy', 'Movies/Holiday.mov', '--to', 'Backups')).ok).toBe(true);
  const primary = page.locator('.finder-window.kind-progress .progress-row .progress-primary');
  await expect(primary).toHaveText('Copying “Holiday.mov” to “Backups”', { timeout: 15_000 });

  const picker = page.getByRole('complementary', { name: 'Session', exact: true }).getByRole('combobox', { name: 'Finder language', exact: true });
  await expect(picker).toHaveValue('en');
  await picker.selectOption('ja');
  await expect.poll(async () => (await session.state()).language).toBe('ja');
  const state = await session.state();
  expect(state.finder.language).toBe('ja');
  // The running row is relabelled from the Japanese table, and the copy goes on.
  const japanese = state.finder.operations[0].primary;
  expect(japanese).toContain('Holiday.mov');
  expect(japanese).toMatch(/[\u3040-\u30ff]/);
  await expect(primary).toHaveText(japanese);
  await expect(picker).toHaveValue('ja');
  expect(state.finder.operations[0].stage).toBe('copying');
  await page.getByRole('button', { name: 'Window', exact: true }).click();
  await expect(page.getByRole('menu').getByRole('menuitem')).toHaveText(state.finder.showProgress.title);
  await page.keyboard.press('Escape');

  const host = `127.0.0.1:${session.port}`;
  const headers = { Host: host, Origin: `http://${host}`, ...(await admit(session.port, session.token)), 'Content-Type': 'application/json' };
  const refused = await raw('POST', '/input', headers, JSON.stringify({ action: 'session.language', value: 'xx' }));
  expect(refused.status).toBe(400);
  expect(refused.body).toContain('unknown language');
  expect((await session.state()).language).toBe('ja');
});

function raw(method, requestPath, headers, body) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: session.port, method, path: requestPath, headers, setHost: false }, (res) => {
      let text = '';
      res.on('data', (chunk) => { text += chunk; });
      res.on('end', () => resolve({ status: res.statusCode, body: text }));
    });
    req.on('error', reject);
    if (body) req.write(body);
    req.end();
  });
}

test('the session refuses no token, a foreign Host, a foreign Origin and unknown ids', async () => {
  const host = `127.0.0.1:${session.port}`;
  const admitted = await admit(session.port, session.token);
  expect((await raw('GET', '/state', { Host: host })).status).toBe(403);
  expect((await raw('GET', `/?token=${session.token}`, { Host: `evil.example:${session.port}` })).status).toBe(403);
  const input = JSON.stringify({ action: 'finder.stop', row: 'f1.op1' });
  const base = { Host: host, ...admitted, 'Content-Type': 'application/json' };
  expect((await raw('POST', '/input', { ...base, Origin: 'http://evil.example' }, input)).status).toBe(403);
  const unknown = await raw('POST', '/input', { ...base, Origin: `http://${host}` }, input);
  expect(unknown.status).toBe(400);
  expect(unknown.body).toContain('unknown row');
  expect((await raw('POST', '/input', { ...base, Origin: `http://${host}` }, '{"action": "tap", "app": 1')).status).toBe(400);
  expect((await raw('GET', '/state', { Host: host, ...admitted })).status).toBe(200);
});

test('a session started with two displays draws both, each with its menu bar', async ({ page }) => {
  await session.close();
  session = await startSession(['--screens', '1512x982,1280x800']);
  expect((await session.state()).displays).toEqual([[0, 0, 1512, 982], [1512, 182, 1280, 800]]);
  await page.setViewportSize({ width: 2792, height: 982 });
  await page.goto(session.url);
  await expect(page.locator('.menubar')).toHaveCount(2);
  const screens = await page.locator('.screen').evaluateAll((elements) => elements.map((e) => e.getBoundingClientRect().toJSON()));
  expect(screens.map(({ left, top, width, height }) => [left, top, width, height])).toEqual([[0, 0, 1512, 982], [1512, 0, 1280, 800]]);
});

test('a session ends on SIGTERM in every phase of its start', async () => {
  test.setTimeout(240_000);
  const scratch = mkdtempSync(path.join(tmpdir(), 'drovane-stop-'));
  try {
    // From at once to well after the address is printed.
    for (let attempt = 0; attempt < 40; attempt += 1) {
      const delay = attempt * 15;
      const home = mkdtempSync(path.join(scratch, 'home-'));
      const child = spawn(program(), ['--home', home], { stdio: ['ignore', 'ignore', 'ignore'] });
      const exited = new Promise((resolve) => child.once('exit', () => resolve('exited')));
      await new Promise((resolve) => setTimeout(resolve, delay));
      child.kill('SIGTERM');
      let timer;
      const outcome = await Promise.race([exited, new Promise((resolve) => { timer = setTimeout(() => resolve('hung'), 20_000); })]);
      clearTimeout(timer);
      if (outcome === 'hung') child.kill('SIGKILL');
      expect(outcome, `SIGTERM ${delay} ms after the start`).toBe('exited');
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});
