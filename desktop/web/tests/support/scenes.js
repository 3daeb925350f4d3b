// Scripted session states in the formats the session publishes: Finder's
// windows, the notification centre, System Settings and the session's
// switches. Drovane's own screen comes from Drovane itself (product.js).
import { menuBarScreen, screen } from './product.js';

export { screen };
export const menuBarHeight = 24;

let idle;
// Drovane's status item with nothing to show, as Drovane draws it.
export function idleScreen() {
  idle ??= menuBarScreen();
  return structuredClone(idle);
}

export function finder({ rows = [], sheet = null, progressVisible = true, selected = [], undo = null, extraBrowser = false } = {}) {
  const windows = [
    { id: 'fw-home', kind: 'browser', title: 'Documents', folder: '/home/demo/Documents', frame: [80, 380, 540, 420], selected, items: [
      { id: 'fi-photos', name: 'Photos 2024', kind: 'folder' },
      { id: 'fi-video', name: 'Holiday video.mov', kind: 'file', size: 420_000_000 },
      { id: 'fi-archive', name: 'Project archive.zip', kind: 'file', size: 160_000_000 },
      { id: 'fi-notes', name: 'notes.txt', kind: 'file', size: 1_200 },
    ] },
    { id: 'fw-backups', kind: 'browser', title: 'Backups', folder: '/home/demo/Backups', frame: [660, 440, 440, 300], selected: [], items: [
      { id: 'fi-old', name: 'Old backups', kind: 'folder' },
    ] },
  ];
  if (extraBrowser) windows.push({ id: 'fw-extra', kind: 'browser', title: 'Downloads', folder: '/home/demo/Downloads', items: [] });
  if (progressVisible && (rows.length || sheet)) {
    windows.unshift({ id: 'fw-progress', kind: 'progress', title: 'Copy', frame: [120, 90, 460, 60 + rows.length * 62], rows, sheet });
  }
  return {
    running: true, pid: 501, home: '/home/demo', windows,
    menus: [
      { id: 'menu-edit', title: 'Edit', items: [
        { id: 'edit-undo', title: undo ? `Undo Copy of “${undo}”` : 'Undo', enabled: !!undo },
        { separator: true },
        { id: 'edit-selectAll', title: 'Select All', enabled: true }] },
      { id: 'menu-window', title: 'Window', items: [
        { id: 'window-progress', title: 'Copy', enabled: rows.length > 0 }] },
    ],
  };
}

// The session's state with Drovane's `app` screen (a snapshot the product
// made; its idle status item unless given).
export function desktop({ app = idleScreen(), finderState = finder(), notifications = {}, systemSettings = { open: false, apps: [] }, screens = [screen] } = {}) {
  return {
    screens,
    menuBarHeight,
    frontmost: 'Finder',
    apps: [{ name: 'Drovane', pid: 7001, screen: app }],
    finder: finderState,
    notifications: { banners: [], delivered: [], prompts: [], ...notifications },
    systemSettings,
    session: {
      language: 'en',
      languages: [{ code: 'en', name: 'English' }, { code: 'de', name: 'Deutsch' }, { code: 'ja', name: '日本語' }],
      faults: [
        { id: 'finderHung', label: 'Finder hung', on: false },
        { id: 'pressFails', label: 'Stop press reports failure', on: false },
        { id: 'slowAnswers', label: 'Slow answers', value: 0, options: [{ label: 'none', value: 0 }, { label: '50 ms', value: 0.05 }, { label: '500 ms', value: 0.5 }] },
        { id: 'relaunchFinder', label: 'Relaunch Finder', kind: 'action' },
      ],
    },
  };
}
