// The desktop as a person uses it: Finder's windows dragged by their title
// bars, brought forward by a click and placed where they cover least; the
// Session panel's layout; the menu bar's own mark; and a session that ends
// and a new one on the same address.
import { test, expect } from '@playwright/test';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { startSession } from '../support/session.js';
import { startFixture, artifacts } from '../support/fixture.js';
import * as scene from '../support/scenes.js';
import * as product from '../support/product.js';

const shots = path.join(artifacts, 'screenshots');
mkdirSync(shots, { recursive: true });

const finderWindow = (page, title) => page.getByRole('dialog', { name: title, exact: true });

async function box(locator) {
  return locator.evaluate((element) => element.getBoundingClientRect().toJSON());
}

function overlapArea(a, b) {
  const width = Math.min(a.right, b.right) - Math.max(a.left, b.left);
  const height = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

// The window a person sees at a point: the topmost element there, inside it.
async function windowAt(page, x, y) {
  return page.evaluate(([px, py]) => document.elementFromPoint(px, py)?.closest('[data-finder-window]')?.getAttribute('aria-label') ?? null, [x, y]);
}

test.describe('against a real session', () => {
  let session;
  test.beforeEach(async ({ page }) => {
    await page.setViewportSize({ width: 1512, height: 982 });
    session = await startSession(['--copy-rate', '4000000']);
  });
  test.afterEach(async () => {
    await session.close();
  });

  async function finderWindows() {
    return (await session.state()).finder.windows.filter((w) => w.kind === 'browser');
  }

  test('Finder windows open where they cover least, move by their title bars and come forward on a click', async ({ page }) => {
    await page.goto(session.url);
    for (const folder of ['Movies', 'Backups', 'Documents']) await session.ctl('open', folder);
    for (const title of ['Movies', 'Backups', 'Documents']) await expect(finderWindow(page, title)).toBeVisible();
    const boxes = await Promise.all(['Movies', 'Backups', 'Documents'].map((title) => box(finderWindow(page, title))));
    for (let i = 0; i < boxes.length; i += 1) {
      for (let j = i + 1; j < boxes.length; j += 1) expect(overlapArea(boxes[i], boxes[j]), `${i} and ${j}`).toBe(0);
    }

    // Dragged by its title bar onto Backups: the session keeps the new place.
    const movies = finderWindow(page, 'Movies');
    const before = await box(movies);
    const backups = await box(finderWindow(page, 'Backups'));
    const grab = { x: before.left + 200, y: before.top + 14 };
    const drop = { x: backups.left + 100, y: backups.top + 60 };
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    await page.mouse.move((grab.x + drop.x) / 2, (grab.y + drop.y) / 2, { steps: 4 });
    await page.mouse.move(drop.x, drop.y, { steps: 4 });
    await page.mouse.up();
    const moved = { dx: drop.x - grab.x, dy: drop.y - grab.y };
    await expect.poll(async () => (await finderWindows()).find((w) => w.title === 'Movies').frame.slice(0, 2))
      .toEqual([before.left + moved.dx, 982 - (before.bottom + moved.dy)]);
    await expect.poll(async () => (await box(movies)).left).toBe(before.left + moved.dx);
    expect((await box(movies)).top).toBe(before.top + moved.dy);

    // Movies now covers part of Backups; a click on Backups' uncovered part
    // brings it forward, over Movies.
    const spot = { x: backups.right - 40, y: backups.bottom - 40 };
    const covered = { x: backups.left + 150, y: backups.top + 120 };
    expect(await windowAt(page, covered.x, covered.y)).toBe('Movies');
    await page.mouse.click(spot.x, spot.y);
    await expect.poll(() => windowAt(page, covered.x, covered.y)).toBe('Backups');
    expect((await finderWindows())[0].title).toBe('Backups');
    await page.screenshot({ path: path.join(shots, 'finder-windows-moved.png') });

    // Copy To a folder that has a window: that window comes forward, no
    // other opens.
    const home = finderWindow(page, 'Dana');
    await session.ctl('open', '.');
    await expect(home).toBeVisible();
    await home.locator('[data-name="Downloads"]').click();
    await home.getByRole('combobox', { name: 'Copy To', exact: true }).selectOption({ label: 'Movies' });
    await expect.poll(async () => (await finderWindows())[0].title).toBe('Movies');
    expect((await finderWindows()).length).toBe(4);
    await expect(page.locator('.finder-window.kind-browser')).toHaveCount(4);
  });

  test('the Session panel is laid out as a settings panel: each label and its control on one line', async ({ page }) => {
    await page.goto(session.url);
    const panel = page.getByRole('complementary', { name: 'Session', exact: true });
    await expect(panel.locator('.fault').first()).toBeVisible();
    const panelBox = await box(panel.locator('.session-panel-body'));
    const faults = await box(panel.locator('fieldset.faults'));
    expect(faults.left).toBeGreaterThanOrEqual(panelBox.left);
    expect(faults.right).toBeLessThanOrEqual(panelBox.right);
    const rows = await panel.locator('.fault').evaluateAll((elements) => elements.map((row) => {
      const [label, control] = [row.firstElementChild, row.lastElementChild];
      const l = label.getBoundingClientRect();
      const c = control.getBoundingClientRect();
      return {
        text: label.textContent,
        lines: Math.round(l.height / parseFloat(getComputedStyle(label).lineHeight || '15')),
        labelCentre: l.top + l.height / 2,
        controlCentre: c.top + c.height / 2,
        labelRight: l.right,
        controlLeft: c.left,
        controlRight: c.right,
        rowRight: row.getBoundingClientRect().right,
      };
    }));
    expect(rows.map((row) => row.text)).toEqual(expect.arrayContaining(['Finder language', 'Finder hung', 'Slow answers', 'Copy rate']));
    for (const row of rows) {
      expect(Math.abs(row.labelCentre - row.controlCentre), row.text).toBeLessThanOrEqual(2);
      expect(row.labelRight, row.text).toBeLessThan(row.controlLeft);
      expect(Math.abs(row.controlRight - row.rowRight), `${row.text}: controls share the right edge`).toBeLessThanOrEqual(1);
      expect(row.controlRight, row.text).toBeLessThanOrEqual(panelBox.right);
    }
    const labelHeights = await panel.locator('.fault > span').evaluateAll((spans) => spans.map((s) => s.getBoundingClientRect().height));
    expect(Math.max(...labelHeights)).toBeLessThan(2 * Math.min(...labelHeights));
    await panel.screenshot({ path: path.join(shots, 'session-panel.png') });
  });

  test('the far left of the menu bar holds a neutral system mark, not Drovane\'s symbol', async ({ page }) => {
    await page.goto(session.url);
    const mark = page.locator('.menubar .menubar-mark svg');
    await expect(mark).toHaveAttribute('aria-label', 'System menu');
    const symbolName = await mark.getAttribute('data-symbol');
    expect(symbolName.startsWith('tray')).toBe(false);
    await page.locator('.menubar').first().screenshot({ path: path.join(shots, 'menubar-mark.png') });
  });
});

test('a session that ends is shown plainly and retried with a backoff; a new session at the address is named', async ({ page }) => {
  test.setTimeout(90_000);
  await page.addInitScript(() => { window.drovaneMeasure = true; });
  let fixture = await startFixture(scene.desktop());
  const port = fixture.port;
  await page.goto(fixture.url);
  await expect(page.locator('.status-item')).toHaveCount(1);
  const clock = page.locator('.menubar-clock').first();
  await expect(clock).toHaveText(/\d\d:\d\d/);
  await fixture.kill();

  const notice = page.getByRole('alert');
  await expect(notice).toContainText('The session has ended');
  await expect(page.locator('.session-panel-toggle')).toHaveText('Session ended');
  // An ended session has no time to show.
  await expect(clock).toHaveText('');
  await page.screenshot({ path: path.join(shots, 'session-ended.png') });
  // Retries back off: after a few, each waits longer than the one before.
  await expect.poll(() => page.evaluate(() => window.drovaneMetrics.attempts.length), { timeout: 30_000 }).toBeGreaterThanOrEqual(5);
  const attempts = await page.evaluate(() => window.drovaneMetrics.attempts);
  const gaps = attempts.slice(1).map((at, i) => at - attempts[i]);
  expect(gaps.at(-1)).toBeGreaterThan(2 * gaps[0]);
  expect(gaps.at(-1)).toBeGreaterThanOrEqual(3000);

  // A new session on the same port admits only pages opened from the
  // address it prints: the page finds it by itself and says what to do.
  fixture = await startFixture(scene.desktop(), { args: ['--port', String(port)] });
  try {
    await expect(notice).toContainText('open the address it printed', { timeout: 20_000 });
    const settled = await page.evaluate(() => window.drovaneMetrics.attempts.length);
    // Opening that address brings the desktop back.
    await page.goto(fixture.url);
    await expect(page.locator('.status-item')).toHaveCount(1);
    await expect(page.getByRole('alert')).toHaveCount(0);
    await expect(page.locator('.session-panel-toggle')).toHaveText('Session');
    expect(settled).toBeGreaterThan(attempts.length);
  } finally {
    await fixture.close();
  }
});

test('text that fits shows whole; what does not is cut where the view says, measured as drawn, never wrapped', async ({ page }) => {
  const finderState = scene.finder();
  const home = finderState.windows.find((w) => w.id === 'fw-home');
  home.folder = '/home/demo/Projects/Client work/2026/Spring campaign/Interviews/Raw footage';
  home.items = [
    { id: 'fi-interview', name: 'Interview.mov', kind: 'file', size: 420_000_000 },
    { id: 'fi-long', name: 'Interview with the producer, second take, uncut.mov', kind: 'file', size: 1_000 },
  ];
  home.selected = ['fi-interview'];
  const rows = [
    product.copyTransfer('Interview with the producer, second take.mov', 0.3, { folder: 'Documents' }),
    { primary: '「Interview with the producer, second take.mov」を「Documents」にコピー中', secondary: '残り約8秒', fraction: 0.2 },
  ];
  const app = product.menuBarScreen({ transfers: rows, open: true });
  const fixture = await startFixture(scene.desktop({ finderState, app }));
  try {
    await page.goto(fixture.url);
    const window = page.locator('[data-finder-window="fw-home"]');
    // A selected name that fits is whole: the highlight takes none of its room.
    const selected = window.locator('[data-item="fi-interview"] .finder-item-name');
    await expect(selected).toHaveText('Interview.mov');
    // A long one keeps its start and its extension.
    await expect(window.locator('[data-item="fi-long"] .finder-item-name')).toHaveText(/^Inter.*….*\.mov$/);
    // The path gives way from its start; Copy To stays on one line beside it.
    await expect(window.locator('.finder-path')).toHaveText(/^….*Raw footage$/);
    const label = window.locator('.copy-to > span');
    const [labelHeight, lineHeight] = await label.evaluate((e) => [e.getBoundingClientRect().height, parseFloat(getComputedStyle(e).fontSize) * 1.5]);
    expect(labelHeight).toBeLessThan(lineHeight);
    // A window whose Copy To lists that long path still shows its own.
    await expect(page.locator('[data-finder-window="fw-backups"] .finder-path')).toHaveText('/home/demo/Backups');

    // The popover's rows: cut in the middle with both quotes kept, no gap
    // beside the ellipsis, in English and in Japanese.
    const popover = page.locator('.tk-window.kind-popover');
    const english = popover.locator('[data-fit="middle"][data-text^="Copying"]');
    await expect(english).toHaveText(/^Copying “Interv.*\S…\S.*” to “Documents”$/);
    const japanese = popover.locator('[data-fit="middle"][data-text^="「"]');
    await expect(japanese).toHaveText(/^「Interview.*….*」にコピー中$/);
    for (const row of [english, japanese]) {
      const fits = await row.evaluate((e) => e.scrollWidth <= e.clientWidth + 1);
      expect(fits).toBe(true);
    }
    // A short label is never cut.
    await expect(popover.getByText('Drovane', { exact: true })).toBeVisible();
    await page.screenshot({ path: path.join(shots, 'fitted-texts.png') });
  } finally {
    await fixture.close();
  }
});
