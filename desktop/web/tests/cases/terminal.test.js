// The terminal's side of `./dev run`: the build's progress line and the
// session's status line. Both are node scripts fed by pipes; no browser.
import { test, expect } from '@playwright/test';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { root } from '../support/fixture.js';

const terminal = path.join(root, 'desktop/web/terminal');

function run(script, input, { args = [], env = {} } = {}) {
  const result = spawnSync(process.execPath, [path.join(terminal, script), ...args], {
    input, encoding: 'utf8', env: { ...process.env, ...env },
  });
  expect(result.status, result.stderr).toBe(0);
  return result;
}

test('the build shows its own percentage on one line and any error in full', () => {
  const status = (done, total, step) => `[${String(Math.floor((done * 100) / total)).padStart(3)}% ${done}/${total}] ${step}`;
  const lines = [];
  for (let done = 0; done <= 40; done += 1) lines.push(status(done, 40, `Building CXX object src/f${done}.cpp.o`));
  const error = [
    'FAILED: src/CMakeFiles/a.dir/broken.cpp.o ',
    '/work/src/broken.cpp:12:3: error: ‘undeclared’ was not declared in this scope; this line is long enough that a progress line would have cut it',
    'ninja: build stopped: subcommand failed.',
  ];
  lines.splice(20, 0, ...error);
  const { stderr } = run('build-progress.mjs', `${lines.join('\n')}\n`, { args: ['building (release)'] });
  const shown = stderr.trim().split('\n');
  // Off a terminal: one line per tenth of the way, with ninja's figures.
  const progress = shown.filter((line) => line.startsWith('dev: building (release)'));
  expect(progress.length).toBeGreaterThanOrEqual(10);
  expect(progress.length).toBeLessThanOrEqual(11);
  expect(progress.at(-1)).toBe('dev: building (release) 100% (40/40)');
  // Nothing of ninja's own status lines; the error whole and in order.
  expect(shown.filter((line) => line.startsWith('['))).toEqual([]);
  expect(shown.filter((line) => !line.startsWith('dev: '))).toEqual(error);
});

test('the build progress redraws one line in place on a terminal, never wider than it', () => {
  // A terminal as the script sees it: stderr's isTTY and columns.
  const preload = 'Object.defineProperty(process.stderr, "isTTY", { value: true }); Object.defineProperty(process.stderr, "columns", { value: 50 });';
  const lines = ['[ 10% 1/10] Building CXX object a-very-long-path/to/some/source/file/deep/inside.cpp.o', '[100% 10/10] Linking CXX executable drovane'];
  const result = spawnSync(process.execPath, ['--import', `data:text/javascript,${encodeURIComponent(preload)}`, path.join(terminal, 'build-progress.mjs'), 'building'], { input: `${lines.join('\n')}\n`, encoding: 'utf8' });
  expect(result.status, result.stderr).toBe(0);
  const frames = result.stderr.split('\r\x1b[2K').filter(Boolean);
  expect(frames.length).toBe(2);
  expect(frames[0].startsWith('dev: building  10% (1/10) a-very-long')).toBe(true);
  for (const frame of frames) expect([...frame].length).toBeLessThanOrEqual(49);
  expect(result.stderr.includes('\n')).toBe(false);
});

const copying = {
  state: {
    screens: [{ bundleIdentifier: 'com.drovane.Drovane', screen: {
      statusItems: [{ image: { symbol: 'tray.and.arrow.down.fill', template: true }, title: ' 2 · 42%', toolTip: 'Copying 2 items to Backups' }],
      windows: [{ kind: 'popover', visible: true }] } }],
    finder: { running: true, operations: [{ rowShown: true, percent: 41.6 }, { rowShown: true, percent: 12.2 }] },
  },
};

test('the status line names symbols in words and fits its terminal without cutting the figures', () => {
  const input = `${JSON.stringify(copying)}\n`;
  const cases = [
    { columns: 120, has: ['Drovane: ⇊ 2 · 42%', '“Copying 2 items to Backups”', '(popover open)', 'Finder: 2 copies 42% 12%'] },
    { columns: 60, has: ['Drovane: ⇊ 2 · 42%', 'Finder: 2 copies 42% 12%'], hasNot: ['“'] },
    { columns: 30, has: ['⇊ 2 · 42%', '42% 12%'] },
  ];
  for (const { columns, has, hasNot = [] } of cases) {
    const { stdout } = run('status-line.mjs', input, { env: { COLUMNS: String(columns) } });
    const line = stdout.split('\r\x1b[2K').filter(Boolean).at(-1);
    expect([...line].length, `${columns}: ${line}`).toBeLessThan(columns);
    for (const part of has) expect(line, `${columns}`).toContain(part);
    for (const part of hasNot) expect(line, `${columns}`).not.toContain(part);
    expect(line).not.toContain('tray.and');
  }
  const warning = structuredClone(copying);
  warning.state.screens[0].screen.statusItems[0] = { image: { symbol: 'exclamationmark.triangle' }, title: '', toolTip: 'Drovane needs Accessibility access' };
  const { stdout } = run('status-line.mjs', `${JSON.stringify(warning)}\n`, { env: { COLUMNS: '100' } });
  expect(stdout).toContain('Drovane: !');
  expect(stdout).not.toContain('exclamationmark');
});
