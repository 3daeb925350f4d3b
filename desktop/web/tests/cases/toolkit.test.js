// The page over a screen the real desktop toolkit made
// (drovane-web-sample-screen): the toolkit's own ids, fonts, colours,
// insets, backgrounds, borders and drawings, as the session passes them on.
import { test, expect } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { startFixture, root } from '../support/fixture.js';
import * as scene from '../support/scenes.js';

const sampleProgram = () => process.env.DROVANE_WEB_SAMPLE_SCREEN || path.join(root, 'build/test/desktop/web/drovane-web-sample-screen');

function sampleScreen() {
  return JSON.parse(execFileSync(sampleProgram(), { encoding: 'utf8' }));
}

let fixture;
test.beforeEach(async () => {
  const state = scene.desktop();
  state.apps[0].screen = sampleScreen();
  fixture = await startFixture(state);
});
test.afterEach(async () => {
  await fixture.close();
});

test('a toolkit screen renders with its ids, and input names them', async ({ page }) => {
  await page.goto(fixture.url);
  const popover = page.locator('.tk-window.kind-popover');
  await expect(popover).toBeVisible();
  const box = await popover.boundingBox();
  expect(box.width).toBe(320);

  // Rows: the toolkit's bar at 42 %, an indeterminate one, the start and end
  // of a long label kept.
  await expect(popover.locator('.v-progress')).toHaveCount(2);
  expect(await popover.locator('.v-progress .fill').first().evaluate((e) => e.style.width)).toBe('42%');
  await expect(popover.locator('.v-progress').nth(1)).toHaveClass(/indeterminate/);
  const long = popover.locator('[data-fit="middle"][data-text*="An extremely long"]');
  await expect(long).toHaveText(/^Copying “An ext.*….*” to “Backups”$/);
  const fits = await long.evaluate((e) => e.getBoundingClientRect().right <= e.closest('.tk-window').getBoundingClientRect().right);
  expect(fits).toBe(true);

  // Fonts and colours by the toolkit's names.
  await expect(popover.getByText('Drovane', { exact: true })).toHaveCSS('font-weight', '600');
  await expect(popover.getByText('Copying “Holiday.mov” to “Backups”', { exact: false }).first()).toHaveCSS('font-size', '12px');

  await popover.getByRole('button', { name: 'Cancel this transfer', exact: true }).first().click();
  expect(await fixture.input({ action: 'tap' })).toEqual({ app: 7001, action: 'tap', window: 'w1', element: 'w1:2/#5C1D-A/1' });
  await popover.getByRole('button', { name: 'Settings…', exact: true }).click();
  expect((await fixture.input({ action: 'tap', element: 'w1:4/0' })).window).toBe('w1');

  await page.screenshot({ path: path.join(root, 'build/web-tests/screenshots/toolkit.png') });
  // The notice: alpha, material, the green border at 0.55, tapped as a whole.
  const notice = page.locator('.tk-window.kind-panel');
  await expect(notice).toHaveCSS('opacity', '0.8');
  const content = notice.locator('.v-hstack').first();
  await expect(content).toHaveCSS('border-radius', '12px');
  expect(await content.evaluate((e) => getComputedStyle(e).boxShadow)).toMatch(/inset/);
  await notice.click();
  expect((await fixture.input({ action: 'tap', window: 'w2' })).element).toMatch(/^w2:/);

  // The settings form: picker and toggle by their ids.
  const settings = page.getByRole('dialog', { name: 'Drovane Settings', exact: true });
  await expect(settings.getByRole('combobox', { name: 'Show progress as', exact: true })).toHaveValue('2');
  await expect(settings.getByRole('switch', { name: 'Hide when idle', exact: true })).toHaveAttribute('aria-checked', 'true');
  await settings.getByRole('combobox', { name: 'Show progress as', exact: true }).selectOption({ label: 'Bar' });
  expect(await fixture.input({ action: 'choose' })).toEqual({ app: 7001, action: 'choose', window: 'w3', element: 'w3:0/0', value: 'bar' });

  // The drawn ring: a faint full track and a quarter from 12 o'clock.
  const ring = page.locator('.status-item svg.drawn path');
  await expect(ring).toHaveCount(2);
  await expect(ring.nth(0)).toHaveAttribute('stroke-opacity', '0.3');
  await expect(page.locator('.status-item')).toHaveText('2 ');
});

test('the page has a glyph for every symbol the toolkit names', async ({ page }) => {
  const toolkit = JSON.parse(execFileSync(sampleProgram(), ['--symbols'], { encoding: 'utf8' }));
  expect(toolkit.length).toBeGreaterThan(10);
  await page.goto(fixture.url);
  const drawn = await page.evaluate(async () => (await import('/symbols.js')).symbolNames);
  expect(toolkit.filter((name) => !drawn.includes(name))).toEqual([]);
  // Each is read out in words, never by its name.
  const labels = await page.evaluate(async (names) => {
    const { symbolLabel } = await import('/symbols.js');
    return Object.fromEntries(names.map((name) => [name, symbolLabel(name)]));
  }, drawn);
  for (const [name, label] of Object.entries(labels)) {
    expect(label, name).not.toBe('Symbol');
    expect(label, name).not.toMatch(/\./);
  }
});

test('the page reads exactly the names the toolkit writes', async ({ page }) => {
  // Keys are input names: the session's page server maps the page's own.
  const { key, ...written } = JSON.parse(execFileSync(sampleProgram(), ['--vocabulary'], { encoding: 'utf8' }));
  expect(key).toContain('return');
  await page.goto(fixture.url);
  const read = await page.evaluate(async () => (await import('/vocabulary.js')).vocabulary);
  const sorted = (table) => Object.fromEntries(Object.entries(table).map(([name, names]) => [name, [...names].sort()]));
  expect(sorted(read)).toEqual(sorted(written));
});

test('the page rebuilds every state from the patches the toolkit encodes', async ({ page }) => {
  const text = execFileSync(sampleProgram(), ['--patches'], { encoding: 'utf8' });
  await page.goto(fixture.url);
  // Parsed in the page, as the page parses its events: a "__proto__" key
  // stays an own member there.
  const results = await page.evaluate(async (json) => {
    const { applyPatch } = await import('/patch.js');
    // Key order is not part of a state.
    const canonical = (value) => (value && typeof value === 'object' && !Array.isArray(value)
      ? `{${Object.keys(value).sort().map((key) => `${JSON.stringify(key)}:${canonical(value[key])}`).join(',')}}`
      : Array.isArray(value) ? `[${value.map(canonical).join(',')}]` : JSON.stringify(value));
    return JSON.parse(json).map(({ from, to, patch }) => [canonical(applyPatch(from, patch)), canonical(to)]);
  }, text);
  expect(results.length).toBeGreaterThan(3);
  for (const [rebuilt, expected] of results) expect(rebuilt).toBe(expected);
  // Nothing reached Object's prototype on the way.
  expect(await page.evaluate(() => ({}).polluted)).toBeUndefined();
});

test('the page sets each text style at the toolkit\'s size', async ({ page }) => {
  const sizes = JSON.parse(execFileSync(sampleProgram(), ['--text-styles'], { encoding: 'utf8' }));
  await page.goto(fixture.url);
  const read = await page.evaluate(async () => Object.fromEntries(
    Object.entries((await import('/views.js')).textStyles).map(([name, [size]]) => [name, size])));
  expect(read).toEqual(sizes);
});
