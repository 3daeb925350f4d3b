// Screens drawn by Drovane itself: its menu bar, popover, notices and
// windows over the real toolkit, run by `drovane-diag ui` over a scripted
// Finder. The browser tests draw these instead of copies of the product's
// views, so what they check is what the product sends.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { root } from './fixture.js';

const diagProgram = () => process.env.DROVANE_DIAG || path.join(root, 'build/test/tools/diag/drovane-diag');

export const screen = [0, 0, 1440, 900];

// Finder's progress window with one row per transfer: `fraction` null for an
// indeterminate bar, `cancel` false for a row without a stop button.
function progressWindow(transfers) {
  return {
    id: 'progress', role: 'AXWindow', title: 'Copy',
    children: transfers.map((t, index) => {
      const id = `row${index}`;
      const bar = { id: `${id}.bar`, role: 'AXProgressIndicator', min: 0, max: 100 };
      if (typeof t.fraction === 'number') bar.value = Math.round(t.fraction * 1e4) / 100;
      const row = [{ id: `${id}.primary`, role: 'AXStaticText', value: t.primary }, bar];
      if (t.cancel !== false) row.push({ id: `${id}.stop`, role: 'AXButton' });
      if (t.secondary) row.push({ id: `${id}.size`, role: 'AXStaticText', value: t.secondary });
      return { id, role: 'AXGroup', children: row };
    }),
  };
}

const finder = (windows) => ({ finder: { running: true, pid: 501, windows } });

// Runs a UI scenario; the screens of its snapshots, in order.
export function runScenario(scenario) {
  const folder = mkdtempSync(path.join(tmpdir(), 'drovane-scene-'));
  try {
    const file = path.join(folder, 'scene.json');
    writeFileSync(file, JSON.stringify({ screens: [screen], ...scenario }));
    const resources = path.join(root, 'tests/fixtures/FinderResources');
    const output = execFileSync(diagProgram(), ['ui', '--resources', resources, file], { encoding: 'utf8', maxBuffer: 64 << 20 });
    return output.split('\n').filter(Boolean).map((line) => JSON.parse(line))
      .filter((event) => event.event === 'snapshot').map((event) => event.screen);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// What the menu bar shows over these transfers (each {primary, secondary,
// fraction, cancel}), in display mode `mode`; with its popover open when
// `open`. Every entry of `ticks` is another list of transfers, the same rows
// later: one screen per tick follows the first.
// Without `trusted`, Drovane has no Accessibility permission.
export function menuBarScreens({ transfers = [], ticks = [], mode = 'percentage', open = false, notices = false, everTracked = true, trusted = true, defaults = {} } = {}) {
  const steps = [{ at: 0, ...finder([]), ...(trusted ? {} : { trusted: false }) }];
  let at = 0.5;
  if (transfers.length) steps.push({ at, ...finder([progressWindow(transfers)]) });
  if (open) steps.push({ at: (at += 0.5), ui: { click: 'statusItem' } });
  steps.push({ at: (at += 0.5), snapshot: true });
  // A second apart, each read before the next: Finder is polled every half
  // second while copies run.
  for (const tick of ticks) {
    steps.push({ at: (at += 0.1), ...finder([progressWindow(tick)]) });
    steps.push({ at: (at += 0.9), snapshot: true });
  }
  return runScenario({
    defaults: { displayMode: mode, showNotices: notices, completedOnboarding: true, ...defaults },
    trackedTransfers: everTracked ? 1 : 0,
    until: at + 0.01,
    steps,
  });
}

export function menuBarScreen(options) {
  return menuBarScreens(options)[0];
}

// The screens of one of examples/ui, on this file's screen: real copies
// with their start and finish notices.
export function exampleScreens(name) {
  return runScenario(JSON.parse(readFileSync(path.join(root, 'examples/ui', name), 'utf8')));
}

// The whole application, launched by hand: its screen at the start and
// after each of `inputs` (UI scenario inputs, half a second apart), e.g. the
// settings window opened from the popover, or each step of the first-run
// flow.
export function applicationScreens({ inputs = [], defaults = {} } = {}) {
  const steps = [{ at: 0, ...finder([]) }];
  let at = 0.5;
  steps.push({ at, snapshot: true });
  for (const ui of inputs) {
    steps.push({ at: (at += 0.5), ui });
    steps.push({ at: (at += 0.5), snapshot: true });
  }
  return runScenario({ launch: { kind: 'manual' }, defaults, until: at + 0.01, steps });
}

// A transfer as Finder describes a copy of `name`, `fraction` of the way.
export function copyTransfer(name, fraction, { folder = 'Backups', secondary } = {}) {
  const total = 420;
  const done = Math.round(total * fraction);
  return {
    primary: `Copying “${name}” to “${folder}”`,
    secondary: secondary ?? `${done} MB of ${total} MB – About ${Math.max(1, Math.round((1 - fraction) * 12))} seconds`,
    fraction,
  };
}

// The visible windows of a screen of that kind.
export const windowsOf = (shown, kind) => shown.windows.filter((w) => w.visible && w.kind === kind);

// The element ids of a view tree whose type is `type`, in order.
export function idsOf(view, type) {
  const ids = [];
  const visit = (node) => {
    if (!node || typeof node !== 'object') return;
    if (node.type === type && node.id) ids.push(node.id);
    (node.children || []).forEach(visit);
  };
  visit(view);
  return ids;
}
