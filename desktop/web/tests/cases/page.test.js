// The page against scripted states: what it draws from the toolkit's
// snapshots and the session's state, and the input it sends back.
import { test, expect } from '@playwright/test';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { startFixture, artifacts } from '../support/fixture.js';
import * as scene from '../support/scenes.js';
import * as product from '../support/product.js';

const shots = path.join(artifacts, 'screenshots');
mkdirSync(shots, { recursive: true });

let fixture;
test.beforeEach(async () => {
  fixture = await startFixture(scene.desktop());
});
test.afterEach(async () => {
  await fixture.close();
});

async function open(page) {
  await page.goto(fixture.url);
  await expect(page.locator('.status-item')).toHaveCount(1);
}

const copying = [
  product.copyTransfer('Holiday video.mov', 0.42),
  product.copyTransfer('A very long file name that goes on and on until the row has to cut it somewhere.zip', 0.1),
  { primary: 'Finder transfer in progress', secondary: 'Show Finder’s progress window for details.', fraction: null, cancel: false },
];
const withApp = (app, options = {}) => scene.desktop({ app, ...options });

test('the token is traded for an HttpOnly cookie and leaves the address bar', async ({ page }) => {
  await open(page);
  expect(new URL(page.url()).search).toBe('');
  expect(await page.evaluate(() => document.cookie)).toBe('');
  const cookies = await page.context().cookies();
  expect(cookies).toEqual([expect.objectContaining({ name: `drovane-${fixture.port}`, httpOnly: true, sameSite: 'Strict' })]);
  // Not the token: browsers send the cookie to every server on 127.0.0.1.
  expect(cookies[0].value).not.toBe(fixture.token);
  // The page's secret came in the fragment, which is gone too.
  expect(new URL(page.url()).hash).toBe('');
  // Unless a test asks, the page keeps no figures of its own.
  expect(await page.evaluate(() => window.drovaneMetrics)).toBeUndefined();
});

test('the status item shows its image, title and tooltip, and a click reaches the session', async ({ page }) => {
  await open(page);
  const item = page.locator('.status-item');
  await expect(item.locator('[data-symbol="tray.and.arrow.down"]')).toBeVisible();
  await expect(item.locator('.status-title')).toHaveCount(0);

  await fixture.publish(withApp(product.menuBarScreen({ transfers: copying })));
  await expect(item).toHaveText(' 3 · 26%');
  await expect(item.locator('[data-symbol="tray.and.arrow.down.fill"]')).toBeVisible();

  // Without the permission: the warning alone ("only"), with its tooltip.
  const untrusted = product.menuBarScreen({ trusted: false });
  expect(untrusted.statusItems[0].imagePosition).toBe('only');
  await fixture.publish(withApp(untrusted));
  await expect(item).toHaveAttribute('title', 'Drovane needs Accessibility access');
  await expect(item.locator('[data-symbol="exclamationmark.triangle"]')).toBeVisible();
  await expect(item.locator('.status-title')).toHaveCount(0);

  await fixture.publish(withApp(product.menuBarScreen({ defaults: { hideWhenIdle: true } })));
  await expect(page.locator('.status-item')).toHaveCount(0);

  await fixture.publish(withApp(product.menuBarScreen({ transfers: copying })));
  await page.locator('.status-item').click();
  expect(await fixture.input({ action: 'click' })).toEqual({ action: 'click', app: 7001, target: 'statusItem', index: 0 });
});

test('ring and bar images are drawn from the recorded drawing', async ({ page }) => {
  await open(page);
  await fixture.publish(withApp(product.menuBarScreen({ transfers: [product.copyTransfer('a', 0.25)], mode: 'ring' })));
  const svg = page.locator('.status-item svg.drawn');
  await expect(svg).toHaveAttribute('width', '16');
  // The track is a whole circle; the progress arc runs clockwise from 12 o'clock
  // to 3 o'clock for a quarter, in the y-up space the drawing uses.
  await expect(svg.locator('circle')).toHaveAttribute('stroke-opacity', '0.3');
  const paths = svg.locator('path');
  await expect(paths).toHaveCount(1);
  const arc = await paths.nth(0).getAttribute('d');
  const numbers = arc.match(/-?\d+(\.\d+)?(e-?\d+)?/g).map(Number);
  expect(numbers[0]).toBeCloseTo(8);
  expect(numbers[1]).toBeCloseTo(13.8);
  expect(numbers.slice(-2)[0]).toBeCloseTo(13.8);
  expect(numbers.slice(-2)[1]).toBeCloseTo(8);
  await expect(paths.nth(0)).toHaveAttribute('stroke-linecap', 'round');
  // Geometry boxes, without the stroke the protocol's boxes add.
  const box = await paths.nth(0).evaluate((e) => e.getBoundingClientRect().toJSON());
  const svgBox = await svg.evaluate((e) => e.getBoundingClientRect().toJSON());
  // On screen (y down) the quarter lies in the top-right of the ring.
  expect(box.x).toBeGreaterThanOrEqual(svgBox.x + 5); // a left-hand arc would start near 1
  expect(box.y + box.height).toBeLessThanOrEqual(svgBox.y + 10);

  await fixture.publish(withApp(product.menuBarScreen({ transfers: [product.copyTransfer('a', 0.01), product.copyTransfer('b', 0.01)], mode: 'bar' })));
  await expect(page.locator('.status-item')).toHaveText('2 ');
  const rects = page.locator('.status-item svg.drawn rect');
  await expect(rects).toHaveCount(2);
  await expect(rects.nth(1)).toHaveAttribute('width', '5');
  await expect(rects.nth(0)).toHaveAttribute('fill-opacity', '0.3');
  await expect(rects.nth(0)).toHaveAttribute('fill', 'currentColor');
});

test('a popover list capped by the toolkit scrolls, and the footer stays in the window', async ({ page }) => {
  await open(page);
  // Drovane's own popover over 25 copies: more than its screen can hold.
  const many = Array.from({ length: 25 }, (_, index) => product.copyTransfer(`Part ${index + 1}.mov`, index / 25));
  const shown = product.menuBarScreen({ transfers: many, open: true });
  await fixture.publish(withApp(shown));
  const popover = page.locator('.tk-window.kind-popover');
  await expect(popover).toBeVisible();
  const box = await popover.boundingBox();
  const quit = popover.getByRole('button', { name: 'Quit', exact: true });
  const quitBox = await quit.boundingBox();
  expect(quitBox.y + quitBox.height).toBeLessThanOrEqual(box.y + box.height + 0.5);
  const list = popover.locator('.v-scroll');
  expect(await list.evaluate((e) => e.scrollHeight > e.clientHeight + 100)).toBe(true);
  // The last row is reached by scrolling; the first is where the list starts.
  const last = popover.locator('[data-fit][data-text*="Part 25.mov"]');
  await last.scrollIntoViewIfNeeded();
  const lastBox = await last.boundingBox();
  const listBox = await list.boundingBox();
  expect(lastBox.y).toBeGreaterThanOrEqual(listBox.y - 0.5);
  expect(lastBox.y + lastBox.height).toBeLessThanOrEqual(listBox.y + listBox.height + 0.5);
  // The session panel sits over the screen's lower corner; the button itself
  // still answers.
  await quit.evaluate((button) => button.click());
  const [popoverWindow] = product.windowsOf(shown, 'popover');
  const tapped = await fixture.input({ action: 'tap' });
  expect(tapped.window).toBe(popoverWindow.id);
  expect(tapped.element).toBeTruthy();
});

test('the popover lists rows with their bars, truncates in the middle and cancels by element id', async ({ page }) => {
  await open(page);
  const shown = product.menuBarScreen({ transfers: copying, open: true });
  const [popoverWindow] = product.windowsOf(shown, 'popover');
  await fixture.publish(withApp(shown));
  const popover = page.locator('.tk-window.kind-popover');
  await expect(popover).toBeVisible();
  const { frame } = popoverWindow;
  const box = await popover.boundingBox();
  expect(box.x).toBeCloseTo(frame[0], 0);
  expect(box.y).toBeCloseTo(900 - frame[1] - frame[3], 0);
  expect(box.width).toBe(320);

  const bars = popover.locator('.v-progress');
  await expect(bars).toHaveCount(3);
  await expect(bars.nth(0).locator('.fill')).toHaveCSS('width', /px$/);
  expect(await bars.nth(0).locator('.fill').evaluate((fill) => fill.style.width)).toBe('42%');
  await expect(bars.nth(2)).toHaveClass(/indeterminate/);

  // The long label is cut in its middle, measured as drawn: its start and
  // its end stay, whole quotes and all.
  const long = popover.locator('[data-fit="middle"][data-text^="Copying “A very long"]');
  await expect(long).toHaveAttribute('data-text', copying[1].primary);
  await expect(long).toHaveText(/^Copying “A very \S.*\S….*\.zip” to “Backups”$/);
  const fits = await long.evaluate((element) => element.scrollWidth <= element.clientWidth + 1 && element.getBoundingClientRect().width <= 320);
  expect(fits).toBe(true);

  // The placeholder has no cancel button; the others do.
  await expect(popover.getByRole('button', { name: 'Cancel this transfer', exact: true })).toHaveCount(2);
  await page.screenshot({ path: path.join(shots, 'popover.png') });
  await popover.getByRole('button', { name: 'Cancel this transfer', exact: true }).first().click();
  const [firstCancel] = product.idsOf(popoverWindow.content, 'button');
  expect(await fixture.input({ action: 'tap' })).toEqual({ app: 7001, action: 'tap', window: popoverWindow.id, element: firstCancel });

  // A click on the desktop closes the transient popover.
  const since = fixture.inputs.length;
  await page.mouse.click(700, 600);
  expect(await fixture.input({ action: 'close' }, since)).toEqual({ action: 'close', app: 7001, window: popoverWindow.id });
});

test('notice panels sit at their frames with their alpha and are dismissed by a tap', async ({ page }) => {
  await open(page);
  // A real copy's finish notice, caught halfway through its fade.
  const finished = product.exampleScreens('copy-ring.json').find((shown) => product.windowsOf(shown, 'panel').length && JSON.stringify(shown).includes('Transfer complete'));
  const [notice] = product.windowsOf(finished, 'panel');
  notice.alpha = 0.5;
  await fixture.publish(withApp(finished));
  const panel = page.locator('.tk-window.kind-panel');
  await expect(panel).toHaveCSS('opacity', '0.5');
  const box = await panel.boundingBox();
  expect([box.width, box.height]).toEqual([300, 72]);
  expect(box.y).toBe(900 - notice.frame[1] - 72);
  await expect(panel.locator('[data-symbol="checkmark.circle.fill"]')).toBeVisible();
  await expect(panel).toContainText('Transfer complete');
  await panel.click();
  const tap = await fixture.input({ action: 'tap' });
  expect(tap.window).toBe(notice.id);
});

test('the settings window sends toggles and choices by element id', async ({ page }) => {
  await open(page);
  const shown = product.applicationScreens({ defaults: { completedOnboarding: true }, inputs: [{ click: 'statusItem' }, { tap: 'Settings…' }] }).at(-1);
  const window = shown.windows.find((w) => w.visible && w.title === 'Drovane Settings');
  const idOf = (type, label) => {
    let found;
    const visit = (view) => {
      if (view?.type === type && view.label === label) found = view.id;
      (view?.children || []).forEach(visit);
    };
    visit(window.content);
    return found;
  };
  await fixture.publish(withApp(shown));
  const settings = page.getByRole('dialog', { name: 'Drovane Settings', exact: true });
  await expect(settings).toBeVisible();
  await settings.getByRole('combobox', { name: 'Show progress as', exact: true }).selectOption({ label: 'Progress ring' });
  expect(await fixture.input({ action: 'choose' })).toEqual({ app: 7001, action: 'choose', window: window.id, element: idOf('picker', 'Show progress as'), value: 'ring' });
  await settings.getByRole('switch', { name: 'Hide icon when idle', exact: true }).click();
  expect(await fixture.input({ action: 'toggle' })).toEqual({ app: 7001, action: 'toggle', window: window.id, element: idOf('toggle', 'Hide icon when idle'), on: true });
  await settings.getByRole('combobox', { name: 'Dismiss after', exact: true }).selectOption({ label: '10 seconds' });
  expect((await fixture.input({ action: 'choose', element: idOf('picker', 'Dismiss after') })).value).toBe('10');
  await settings.getByRole('button', { name: 'Close Drovane Settings', exact: true }).click();
  expect(await fixture.input({ action: 'close' })).toEqual({ app: 7001, action: 'close', window: window.id });
  await page.screenshot({ path: path.join(shots, 'settings.png') });
});

// The first-run flow, as Drovane shows it at each step.
let flowScreens;
const flow = () => (flowScreens ??= product.applicationScreens({ inputs: Array(4).fill({ tap: 'Continue' }) }));
const flowWindow = (shown) => shown.windows.find((w) => w.visible && w.title === 'Welcome to Drovane');

test('a new step plays its tracks once: a spring fade and a delayed slide; reduced motion plays none', async ({ page }) => {
  await open(page);
  const [welcome, what, permission] = flow();
  // The slide of the step's text: the element two above the text.
  const slide = () => page.getByText('Every transfer, right where', { exact: false }).locator('xpath=../..');
  const running = () => slide().evaluate((element) =>
    element.getAnimations().map((animation) => ({
      easing: animation.effect.getTiming().easing,
      delay: animation.effect.getTiming().delay,
      translate: 'translate' in animation.effect.getKeyframes()[0],
    })));
  await fixture.publish(withApp(welcome));
  await expect(page.getByText('Copy progress, always in sight.', { exact: true })).toBeVisible();
  await page.evaluate(() => document.getAnimations().forEach((animation) => animation.pause()));
  // The page's clock for animations stands still while the tracks are read:
  // on a loaded machine a spring could otherwise end, and leave the element,
  // before the test gets to look.
  const devtools = await page.context().newCDPSession(page);
  await devtools.send('Animation.enable');
  await devtools.send('Animation.setPlaybackRate', { playbackRate: 0 });
  await fixture.publish(withApp(what));
  await expect(slide()).toBeVisible();
  const tracks = await running();
  // A slide from below and a fade, both after the step's own delay.
  expect(tracks).toHaveLength(2);
  expect(tracks.map((track) => track.translate).sort()).toEqual([false, true]);
  expect(new Set(tracks.map((track) => track.delay)).size).toBe(1);
  expect(tracks[0].delay).toBeGreaterThan(0);
  // A spring of damping 0.82 overshoots a little before it settles.
  const points = tracks[0].easing.match(/^linear\((.*)\)$/)[1].split(', ').map((point) => parseFloat(point));
  expect(points[0]).toBe(0);
  expect(points.at(-1)).toBe(1);
  expect(Math.max(...points)).toBeGreaterThan(1);

  // The backdrop's circles keep their elements and move to the step's
  // places, behind the content and out of the accessibility tree.
  const circles = page.locator('.tk-window .v-backdrop [style*="translate"]');
  const offsets = flowWindow(what).content.backdrop.children.map((circle) => circle.offset);
  await expect(circles).toHaveCount(offsets.length);
  expect(await circles.first().evaluate((element) => element.style.translate)).toBe(`${offsets[0][0]}px ${-offsets[0][1]}px`);
  expect(await circles.first().evaluate((element) => element.getAnimations().some((a) => a.transitionProperty === 'translate'))).toBe(true);
  await expect(page.locator('.v-backdrop')).toHaveAttribute('aria-hidden', 'true');

  // The same step drawn again keeps its element: nothing starts over.
  const moved = structuredClone(what);
  flowWindow(moved).frame[0] += 10;
  await fixture.publish(withApp(moved));
  await expect(page.locator('.tk-window.kind-window')).toHaveCSS('left', `${flowWindow(moved).frame[0]}px`);
  expect(await running()).toHaveLength(2);
  await devtools.send('Animation.setPlaybackRate', { playbackRate: 1 });

  await page.emulateMedia({ reducedMotion: 'reduce' });
  await fixture.publish(withApp(permission));
  const permissionText = page.getByText('One permission, and it', { exact: false });
  await expect(permissionText).toBeVisible();
  expect(await permissionText.locator('xpath=../..').evaluate((element) => element.getAnimations().length)).toBe(0);
});

test('the first-run flow walks its steps with Continue and Return', async ({ page }) => {
  await open(page);
  // Each step by the start of its title.
  const titles = ['Copy progress, always in sight.', 'Every transfer, right where', 'One permission, and it', 'How would you like to track', "That's the lot."];
  for (const [index, shown] of flow().entries()) {
    const window = flowWindow(shown);
    const primary = product.idsOf(window.content, 'button').at(-1);
    await fixture.publish(withApp(shown));
    const dialog = page.getByRole('dialog', { name: 'Welcome to Drovane', exact: true });
    await expect(dialog.getByText(titles[index], { exact: false }).first()).toBeVisible();
    if (index === 0) {
      // The content runs under the hidden title, and the navigation row, a
      // spacer between its buttons, stays at the bottom instead of growing.
      const box = await dialog.boundingBox();
      const button = await dialog.getByRole('button', { name: 'Continue', exact: true }).boundingBox();
      expect(box.height).toBe(window.frame[3]);
      expect(box.y + box.height - (button.y + button.height)).toBeLessThan(40);
      await expect(dialog.locator('.window-title')).toHaveText('');
      await expect(dialog.getByRole('button', { name: 'Back', exact: true })).toBeDisabled();
    } else {
      await expect(dialog.getByRole('button', { name: 'Back', exact: true })).toBeEnabled();
    }
    const since = fixture.inputs.length;
    if (index % 2 === 0) {
      await dialog.getByRole('button', { name: index === 4 ? 'Done' : 'Continue', exact: true }).click();
      expect(await fixture.input({ action: 'tap' }, since)).toMatchObject({ element: primary, window: window.id });
    } else {
      await page.keyboard.press('Enter');
      expect(await fixture.input({ action: 'key' }, since)).toEqual({ action: 'key', key: 'return', app: 7001, window: window.id });
    }
    if (index === 2) await page.screenshot({ path: path.join(shots, 'first-run.png') });
  }
});

test('Finder: a drag or Copy To starts a copy; rows stop; the sheet and the menus answer', async ({ page }) => {
  await open(page);
  const rows = [{ id: 'r1', primary: 'Copying “Holiday video.mov” to “Backups”', secondary: '176 MB of 420 MB — About 7 seconds', fraction: 0.42 }];
  await fixture.publish(scene.desktop({ finderState: scene.finder({ rows, undo: 'Holiday video.mov', selected: ['fi-video'] }) }));

  await page.locator('[data-item="fi-video"]').dragTo(page.locator('[data-finder-window="fw-backups"] .finder-items'));
  expect(await fixture.input({ action: 'finder.copy' })).toEqual({ action: 'finder.copy', window: 'fw-home', items: ['fi-video'], destination: 'fw-backups' });

  let since = fixture.inputs.length;
  await page.locator('[data-finder-window="fw-home"]').getByRole('combobox', { name: 'Copy To', exact: true }).selectOption({ label: 'Backups' });
  expect(await fixture.input({ action: 'finder.copy' }, since)).toMatchObject({ items: ['fi-video'], destination: 'fw-backups' });

  since = fixture.inputs.length;
  await page.locator('[data-item="fi-archive"]').dragTo(page.locator('[data-item="fi-photos"]'));
  expect(await fixture.input({ action: 'finder.copy' }, since)).toMatchObject({ items: ['fi-archive'], destination: 'fi-photos' });

  const progress = page.getByRole('dialog', { name: 'Copy', exact: true });
  await expect(progress.locator('.progress-row')).toHaveCount(1);
  await progress.getByRole('button', { name: /^Stop Copying/ }).click();
  expect(await fixture.input({ action: 'finder.stop' })).toEqual({ action: 'finder.stop', window: 'fw-progress', row: 'r1' });

  await page.getByRole('button', { name: 'Edit', exact: true }).click();
  await page.getByRole('menuitem', { name: 'Undo Copy of “Holiday video.mov”', exact: true }).click();
  expect(await fixture.input({ action: 'finder.menu' })).toEqual({ action: 'finder.menu', element: 'edit-undo' });
  await page.getByRole('button', { name: 'Window', exact: true }).click();
  await expect(page.getByRole('menuitem', { name: 'Copy', exact: true })).toBeEnabled();

  const sheet = { id: 'sheet-1', text: 'An item named “Holiday video.mov” already exists in this location.', buttons: [
    { id: 'keepBoth', title: 'Keep Both' }, { id: 'stop', title: 'Stop' }, { id: 'replace', title: 'Replace', default: true }] };
  await fixture.publish(scene.desktop({ finderState: scene.finder({ rows, sheet }) }));
  await page.getByRole('alertdialog').getByRole('button', { name: 'Replace', exact: true }).click();
  expect(await fixture.input({ action: 'finder.sheet' })).toEqual({ action: 'finder.sheet', window: 'fw-progress', element: 'replace' });
  await page.screenshot({ path: path.join(shots, 'finder.png') });
});

test('Finder: Copy To lists each folder once, by its path in the home', async ({ page }) => {
  await open(page);
  const finderState = scene.finder();
  // A window on a folder that the Documents window also lists as an item.
  finderState.windows.push({ id: 'fw-photos', kind: 'browser', title: 'Photos 2024', folder: '/home/demo/Documents/Photos 2024', items: [] });
  await fixture.publish(scene.desktop({ finderState }));
  const copyTo = page.locator('[data-finder-window="fw-home"]').getByRole('combobox', { name: 'Copy To', exact: true });
  await expect(copyTo.locator('option')).toHaveText(['Select items', 'Backups', 'Backups/Old backups', 'Documents/Photos 2024']);
});

test('notifications: banners, the list, the permission prompt; System Settings panes', async ({ page }) => {
  await open(page);
  const delivered = [{ id: 'n1', app: 'Drovane', title: 'Transfer complete', body: '“Holiday video.mov” is in Backups' }];
  await fixture.publish(scene.desktop({
    notifications: { banners: delivered, delivered, prompts: [{ id: 'p1', app: 'Drovane' }] },
    systemSettings: { open: true, pane: 'notifications', apps: [{ name: 'Drovane', trusted: true, notifications: 'denied', loginItem: 'requiresApproval' }] },
  }));
  const banner = page.locator('.banner-stack [data-notification="n1"]');
  await expect(banner).toContainText('Transfer complete');
  const box = await banner.boundingBox();
  expect(box.x + box.width).toBeGreaterThan(1400);
  const stack = await page.locator('.banner-stack').boundingBox();
  expect(stack.y).toBe(24 + 8);
  await banner.click();
  expect(await fixture.input({ action: 'notification.open' })).toEqual({ action: 'notification.open', element: 'n1' });
  await banner.getByRole('button', { name: 'Dismiss notification', exact: true }).click();
  expect(await fixture.input({ action: 'notification.dismiss' })).toEqual({ action: 'notification.dismiss', element: 'n1' });
  await page.getByRole('alertdialog').getByRole('button', { name: 'Don’t Allow', exact: true }).click();
  expect(await fixture.input({ action: 'notification.prompt' })).toEqual({ action: 'notification.prompt', element: 'p1', answer: 'deny' });

  await page.locator('.menubar').getByRole('button', { name: 'Notifications', exact: true }).click();
  await expect(page.getByRole('dialog', { name: 'Notification list', exact: true })).toContainText('Transfer complete');

  const settings = page.getByRole('dialog', { name: 'System Settings', exact: true });
  await settings.getByRole('combobox', { name: 'Drovane notifications', exact: true }).selectOption('authorized');
  expect(await fixture.input({ action: 'settings.notifications' })).toEqual({ action: 'settings.notifications', app: 'Drovane', status: 'authorized' });
  await settings.getByRole('button', { name: 'Accessibility', exact: true }).click();
  expect(await fixture.input({ action: 'settings.open' })).toEqual({ action: 'settings.open', pane: 'accessibility' });
  await fixture.publish(scene.desktop({ systemSettings: { open: true, pane: 'loginItems', apps: [{ name: 'Drovane', loginItem: 'requiresApproval' }] } }));
  await expect(settings).toContainText('Needs approval');
  await settings.getByRole('switch', { name: 'Drovane login item', exact: true }).click();
  expect(await fixture.input({ action: 'settings.loginItem' })).toEqual({ action: 'settings.loginItem', app: 'Drovane', on: true });
});

test('the session panel sends faults and the language; refused input is shown', async ({ page }) => {
  await open(page);
  const panel = page.getByRole('complementary', { name: 'Session', exact: true });
  await panel.getByRole('checkbox', { name: 'Finder hung', exact: true }).check();
  expect(await fixture.input({ action: 'session.fault' })).toEqual({ action: 'session.fault', element: 'finderHung', on: true });
  await panel.getByRole('combobox', { name: 'Slow answers', exact: true }).selectOption({ label: '500 ms' });
  expect((await fixture.input({ action: 'session.fault', element: 'slowAnswers' })).value).toBe(0.5);
  await panel.getByRole('combobox', { name: 'Finder language', exact: true }).selectOption('ja');
  expect(await fixture.input({ action: 'session.language' })).toEqual({ action: 'session.language', value: 'ja' });

  // An element the session does not know is refused with a 400 and shown.
  const status = await page.evaluate(async () => {
    const { pageHeaders } = await import('/access.js');
    const headers = { 'Content-Type': 'application/json', ...pageHeaders() };
    return (await fetch('/input', { method: 'POST', headers, body: JSON.stringify({ action: 'tap', window: 'w-nowhere' }) })).status;
  });
  expect(status).toBe(400);
});

test('two screens side by side, each with its menu bar, and windows on the second', async ({ page }) => {
  await open(page);
  const second = [1440, 100, 1280, 800];
  // A real start notice, moved under a status item on the second screen.
  const started = product.exampleScreens('copy-ring.json').find((shown) => product.windowsOf(shown, 'panel').length);
  product.windowsOf(started, 'panel')[0].frame = [1880, 800, 300, 72];
  started.statusItems[0].frame = [2000, 876, 60, 24];
  const state = scene.desktop({ app: started, screens: [scene.screen, second] });
  await fixture.publish(state);
  await expect(page.locator('.menubar')).toHaveCount(2);
  const bars = await page.locator('.menubar').evaluateAll((elements) => elements.map((e) => e.getBoundingClientRect().toJSON()));
  expect(bars[1].left).toBe(1440);
  expect(bars[1].top).toBe(0);
  expect(bars[0].top).toBe(0);
  const panel = await page.locator('.tk-window.kind-panel').boundingBox();
  expect(panel.x).toBeGreaterThan(1440);
});
