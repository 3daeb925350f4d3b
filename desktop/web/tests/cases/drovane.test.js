// Drovane itself, running in a real session, seen and driven through the
// page: the first-run flow, a real copy in the status item and the popover,
// the finish notice under the status item, a copy stopped from its row, the
// display mode, and refused notifications falling back to the notice.
import { test, expect } from '@playwright/test';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { startSession } from '../support/session.js';
import { startDrovane } from '../support/drovane.js';
import { artifacts } from '../support/fixture.js';

const shots = path.join(artifacts, 'screenshots');
mkdirSync(shots, { recursive: true });

// Copies crawl while a test looks at them running: the 320 MB sample then
// takes 80 s, longer than a test may run, so no check of a running copy can
// find it finished however slow the machine. A test that wants the finish
// speeds the copy up once it has seen what it needs.
const crawl = '4000000';
const fast = '1000000000';

let session;
let drovane;
test.beforeEach(async ({ page }) => {
  await page.setViewportSize({ width: 1512, height: 982 });
  session = await startSession(['--copy-rate', crawl, '--trust', 'com.drovane.Drovane']);
  drovane = await startDrovane(session);
});
test.afterEach(async ({}, testInfo) => {
  if (testInfo.status !== testInfo.expectedStatus) console.log(`drovane log:\n${drovane.log}\nsession log:\n${session.log}`);
  await drovane.close();
  await session.close();
});

const welcome = (page) => page.getByRole('dialog', { name: 'Welcome to Drovane', exact: true });
const statusItem = (page) => page.locator('.status-item[data-app="Drovane"]');
const popover = (page) => page.locator('.tk-window.kind-popover');

async function openDesktop(page, { finishWelcome = true } = {}) {
  await page.goto(session.url);
  await expect(welcome(page)).toBeVisible({ timeout: 20_000 });
  if (finishWelcome) {
    await welcome(page).getByRole('button', { name: 'Close Welcome to Drovane', exact: true }).click();
    await expect(welcome(page)).toHaveCount(0);
  }
  // A click in Drovane's window made it frontmost; one in Finder's window
  // brings Finder, and its Go menu, back.
  await page.locator('.finder-window').first().click({ position: { x: 200, y: 200 } });
  await expect(page.locator('.menubar-app').first()).toHaveText('Finder');
  for (const folder of ['Movies', 'Backups']) {
    await page.getByRole('button', { name: 'Go', exact: true }).click();
    await page.getByRole('menuitem', { name: folder, exact: true }).click();
    await expect(page.getByRole('dialog', { name: folder, exact: true })).toBeVisible();
  }
}

async function copyHoliday(page) {
  await page.getByRole('dialog', { name: 'Movies', exact: true }).locator('[data-name="Holiday.mov"]')
    .dragTo(page.getByRole('dialog', { name: 'Backups', exact: true }).locator('.finder-items'));
}

test('the first-run flow walks to Done, granting Accessibility through the session\'s prompt', async ({ page }) => {
  await session.ctl('trust', 'com.drovane.Drovane', 'off');
  await openDesktop(page, { finishWelcome: false });
  const flow = welcome(page);
  const titles = ['Copy progress, always in sight.', 'Every transfer, right where you\'re already looking.',
    'One permission, and it\'s a polite one.', 'How would you like to track copies?', 'That\'s the lot. Go move something big.'];
  for (const [index, title] of titles.entries()) {
    await expect(flow.getByText(title)).toBeVisible();
    if (index === 2) {
      await flow.getByRole('button', { name: 'Grant Access', exact: true }).click();
      const prompt = page.locator('.banner.prompt');
      await expect(prompt).toContainText('would like to control this computer');
      await prompt.getByRole('button', { name: 'Allow', exact: true }).click();
      await expect(flow.getByText('Access granted')).toBeVisible({ timeout: 15_000 });
      await page.screenshot({ path: path.join(shots, 'drovane-first-run.png') });
    }
    if (index === 3) {
      // The tallest step scrolls above the navigation row, which stays whole
      // inside the window.
      const windowBox = await flow.boundingBox();
      const continueBox = await flow.getByRole('button', { name: 'Continue', exact: true }).boundingBox();
      expect(continueBox.y + continueBox.height).toBeLessThanOrEqual(windowBox.y + windowBox.height + 0.5);
      const step = flow.locator('.v-scroll').first();
      expect(await step.evaluate((e) => e.scrollHeight > e.clientHeight)).toBe(true);
      const loginSwitch = flow.getByRole('switch', { name: 'Open Drovane at login', exact: true });
      await loginSwitch.scrollIntoViewIfNeeded();
      const switchBox = await loginSwitch.boundingBox();
      const stepBox = await step.boundingBox();
      expect(switchBox.y + switchBox.height).toBeLessThanOrEqual(stepBox.y + stepBox.height + 0.5);
    }
    await flow.getByRole('button', { name: index === titles.length - 1 ? 'Done' : 'Continue', exact: true }).click();
  }
  await expect(flow).toHaveCount(0);
});

test('a real copy shows in the status item and the popover, finishes, and the notice hangs under the item', async ({ page }) => {
  await openDesktop(page);
  await copyHoliday(page);
  await expect(statusItem(page)).toHaveText(/ \d+%/, { timeout: 15_000 });
  await statusItem(page).click();
  await expect(popover(page)).toBeVisible();
  const bar = popover(page).locator('.v-progress').first();
  await expect(bar).toBeVisible();
  await expect(popover(page)).toContainText('Holiday.mov');
  await page.screenshot({ path: path.join(shots, 'drovane-popover.png') });
  // Closing the popover uncovers the finish notice when it comes.
  await page.mouse.click(700, 700);
  await expect(popover(page)).toHaveCount(0);
  await session.ctl('rate', fast);
  const notice = page.locator('.tk-window.kind-panel').filter({ hasText: 'Transfer complete' });
  await expect(notice).toBeVisible({ timeout: 30_000 });
  await page.screenshot({ path: path.join(shots, 'drovane-finished.png') });
  const item = await statusItem(page).boundingBox();
  const panel = await notice.boundingBox();
  expect(Math.abs(panel.y - (item.y + item.height + 4))).toBeLessThanOrEqual(1);
  // Centred under the item, but kept 8 points inside the screen's edges.
  const centred = Math.min(Math.max(item.x + item.width / 2 - 150, 8), 1512 - 300 - 8);
  expect(Math.abs(panel.x - centred)).toBeLessThanOrEqual(1);
  expect([panel.width, panel.height]).toEqual([300, 72]);
  expect(existsSync(path.join(session.home, 'Backups/Holiday.mov'))).toBe(true);
});

test('a copy stopped from the popover row disappears and is reported stopped', async ({ page }) => {
  await openDesktop(page);
  await copyHoliday(page);
  await expect(statusItem(page)).toHaveText(/ \d+%/, { timeout: 15_000 });
  await statusItem(page).click();
  await popover(page).getByRole('button', { name: 'Cancel this transfer', exact: true }).click();
  await expect(popover(page).getByRole('button', { name: 'Cancel this transfer', exact: true })).toHaveCount(0, { timeout: 15_000 });
  await page.mouse.click(700, 700);
  const notice = page.locator('.tk-window.kind-panel').filter({ hasText: 'Copy stopped' });
  await expect(notice).toBeVisible({ timeout: 30_000 });
  await expect(notice).toContainText('The copy didn’t finish.');
  expect(existsSync(path.join(session.home, 'Backups/Holiday.mov'))).toBe(false);
});

test('the settings window switches the status item to a ring', async ({ page }) => {
  await openDesktop(page);
  await statusItem(page).click();
  await popover(page).getByRole('button', { name: 'Settings…', exact: true }).click();
  const settings = page.getByRole('dialog', { name: 'Drovane Settings', exact: true });
  await expect(settings).toBeVisible();
  await settings.getByRole('combobox', { name: 'Show progress as', exact: true }).selectOption({ label: 'Progress ring' });
  await settings.getByRole('button', { name: 'Close Drovane Settings', exact: true }).click();
  await copyHoliday(page);
  const ring = statusItem(page).locator('svg.drawn');
  await expect(ring).toBeVisible({ timeout: 15_000 });
  await expect(ring).toHaveAttribute('width', '16');
  // The faint track and, once the copy has progressed, the arc over it.
  await expect(ring.locator('circle, path')).toHaveCount(2, { timeout: 15_000 });
});

test('refused notifications fall back to the menu bar notice', async ({ page }) => {
  await openDesktop(page);
  await statusItem(page).click();
  await popover(page).getByRole('button', { name: 'Settings…', exact: true }).click();
  const settings = page.getByRole('dialog', { name: 'Drovane Settings', exact: true });
  await settings.getByRole('combobox', { name: 'Notification style', exact: true }).selectOption({ label: 'macOS notification' });
  const prompt = page.locator('.banner.prompt');
  await expect(prompt).toBeVisible({ timeout: 15_000 });
  await prompt.getByRole('button', { name: 'Don’t Allow', exact: true }).click();
  await expect(settings.getByText('Notifications aren’t allowed for Drovane. Using Menu bar notice instead.')).toBeVisible({ timeout: 15_000 });
  await settings.getByRole('button', { name: 'Close Drovane Settings', exact: true }).click();
  // The copy finishes only once Drovane shows its row: a copy that may or
  // may not beat the row (a quick copy) would make this test race two paths.
  await copyHoliday(page);
  await expect(statusItem(page)).toHaveText(/ \d+%/, { timeout: 15_000 });
  await session.ctl('rate', fast);
  await expect(page.locator('.tk-window.kind-panel').filter({ hasText: 'Transfer complete' })).toBeVisible({ timeout: 30_000 });
});

test('the popover keeps a small margin inside the screen, and a click on a relaunched Finder\'s window brings Finder and its menus back', async ({ page }) => {
  await openDesktop(page);
  await statusItem(page).click();
  await expect(popover(page)).toBeVisible();
  const shown = await popover(page).boundingBox();
  const right = 1512 - (shown.x + shown.width);
  expect(right).toBeGreaterThanOrEqual(4);
  expect(right).toBeLessThanOrEqual(12);
  await page.mouse.click(700, 700);
  await expect(popover(page)).toHaveCount(0);

  // Finder quits and comes back: Drovane is frontmost meanwhile, and Finder's
  // menus are gone until one of its windows is clicked.
  await session.ctl('finder', 'relaunch');
  const appName = page.locator('.menubar-app').first();
  await expect(appName).toHaveText('Drovane');
  await expect(page.getByRole('button', { name: 'Go', exact: true })).toHaveCount(0);
  const movies = page.getByRole('dialog', { name: 'Movies', exact: true });
  await expect(movies).toBeVisible();
  await movies.locator('.finder-items').click({ position: { x: 300, y: 200 } });
  await expect(appName).toHaveText('Finder');
  await expect(page.getByRole('button', { name: 'Go', exact: true })).toBeVisible();
});
