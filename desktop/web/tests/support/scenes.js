// Scripted session states in the formats the session publishes: toolkit
// snapshots for Drovane's windows, Finder's windows, the notification centre,
// System Settings and the session's switches. The views follow the layouts
// Drovane builds, so what the page draws here is what it draws live.

export const screen = [0, 0, 1440, 900];
export const menuBarHeight = 24;
export const statusFrame = [1190, 876, 84, 24];

export function ringDrawing(fraction) {
  const drawing = [{ stroke: { arc: [8, 8, 5.8], from: 0, to: 360, clockwise: false }, color: [0, 0, 0, 0.3], lineWidth: 2.4 }];
  if (fraction > 0) {
    drawing.push({
      stroke: { arc: [8, 8, 5.8], from: 90, to: 90 - 360 * Math.min(fraction, 1), clockwise: true },
      color: [0, 0, 0, 1], lineWidth: 2.4, lineCap: 'round',
    });
  }
  return { size: [16, 16], template: true, drawing };
}

export function barDrawing(fraction) {
  const drawing = [{ fill: { roundedRect: [1, 5.5, 26, 5], radius: [2.5, 2.5] }, color: [0, 0, 0, 0.3] }];
  if (fraction > 0) {
    drawing.push({ fill: { roundedRect: [1, 5.5, Math.max(26 * Math.min(fraction, 1), 5), 5], radius: [2.5, 2.5] }, color: [0, 0, 0, 1] });
  }
  return { size: [28, 16], template: true, drawing };
}

export function statusItem(transfers, mode = 'percentage') {
  if (!transfers.length) {
    return { visible: true, title: '', imagePosition: 'imageOnly', toolTip: null, image: { symbol: 'tray.and.arrow.down', template: true }, frame: statusFrame };
  }
  const fractions = transfers.map((t) => t.fraction).filter((f) => typeof f === 'number');
  const mean = fractions.length ? fractions.reduce((a, b) => a + b, 0) / fractions.length : 0;
  const percent = `${Math.round(mean * 100)}%`;
  if (mode === 'ring' || mode === 'bar') {
    const title = transfers.length > 1 ? `${transfers.length} ` : '';
    return { visible: true, title, imagePosition: title ? 'trailing' : 'imageOnly', toolTip: null, image: mode === 'ring' ? ringDrawing(mean) : barDrawing(mean), frame: statusFrame };
  }
  const title = transfers.length > 1 ? ` ${transfers.length} · ${percent}` : ` ${percent}`;
  return { visible: true, title, imagePosition: 'leading', toolTip: null, image: { symbol: 'tray.and.arrow.down.fill', template: true }, frame: statusFrame };
}

export function transferRow(t) {
  const text = [
    { type: 'text', text: t.primary, font: { size: 12, weight: 'semibold' }, lineLimit: 1, truncation: 'middle' },
    { type: 'progress', fraction: t.fraction ?? null, id: `progress-${t.id}` },
  ];
  if (t.secondary) text.push({ type: 'text', text: t.secondary, font: 'caption', color: 'secondary', lineLimit: 1, truncation: 'middle' });
  const row = {
    type: 'hstack', spacing: 8, alignment: 'center', key: t.id,
    children: [{ type: 'vstack', alignment: 'leading', spacing: 4, frame: { maxWidth: 'infinity' }, children: text }],
  };
  if (t.cancel !== false) {
    row.children.push({ type: 'button', id: `cancel-${t.id}`, style: 'borderless', toolTip: 'Cancel this transfer', children: [{ type: 'image', symbol: 'xmark.circle.fill', font: 'body', color: 'secondary' }] });
  }
  return row;
}

export function popoverContent(transfers, { everTracked = true } = {}) {
  const body = transfers.length
    ? { type: 'vstack', alignment: 'center', spacing: 12, children: transfers.map(transferRow) }
    : { type: 'text', text: everTracked ? 'No active transfers' : 'No copies yet. Copy or duplicate a big file in Finder and it shows up here.', color: 'secondary', textAlignment: 'center', frame: { maxWidth: 'infinity' }, padding: [8, 0, 8, 0] };
  return {
    type: 'vstack', alignment: 'leading', spacing: 10, padding: 12, frame: { width: 320 },
    children: [
      { type: 'hstack', spacing: 6, alignment: 'center', children: [
        { type: 'image', symbol: 'tray.and.arrow.down.fill' },
        { type: 'text', text: 'Drovane', font: 'headline' },
        { type: 'spacer' }] },
      { type: 'divider' },
      body,
      { type: 'divider' },
      { type: 'hstack', font: 'callout', children: [
        { type: 'button', id: 'settings', label: 'Settings…' },
        { type: 'spacer' },
        { type: 'button', id: 'quit', label: 'Quit' }] },
    ],
  };
}

export function popoverWindow(transfers, options) {
  const height = 24 + 10 * 4 + 20 + 22 + (transfers.length ? transfers.length * 46 - 12 : 36);
  const x = statusFrame[0] + statusFrame[2] / 2 - 160;
  return { id: 'w-popover', kind: 'popover', title: null, frame: [x, statusFrame[1] - 8 - height, 320, height], alpha: 1, visible: true, key: true, level: 0, content: popoverContent(transfers, options) };
}

const noticeLooks = {
  started: ['arrow.down.circle.fill', 'systemBlue'],
  completed: ['checkmark.circle.fill', 'systemGreen'],
  ended: ['info.circle.fill', 'systemBlue'],
};

export function noticePanel(style, title, subtitle, { alpha = 1, id = 'w-notice', below = statusFrame } = {}) {
  const [symbolName, color] = noticeLooks[style];
  const x = Math.min(below[0] + below[2] / 2 - 150, screen[2] - 300 - 8);
  return {
    id, kind: 'panel', title: null, frame: [x, below[1] - 72 - 4, 300, 72], alpha, visible: true, key: false, level: 25,
    content: {
      type: 'hstack', id: `${id}:0`, tappable: true, spacing: 10, padding: 12,
      background: { shape: 'roundedRectangle', material: 'ultraThin', cornerRadius: 12 },
      border: { cornerRadius: 12, lineWidth: 1, color, opacity: 0.55 }, frame: { maxWidth: 'infinity', maxHeight: 'infinity' },
      children: [
        { type: 'image', symbol: symbolName, font: 'title2', color },
        { type: 'vstack', alignment: 'leading', spacing: 2, children: [
          { type: 'text', text: title, font: { size: 13, weight: 'semibold' } },
          { type: 'text', text: subtitle, font: 'caption', color: 'secondary', lineLimit: 1, truncation: 'middle' }] },
        { type: 'spacer' },
      ],
    },
  };
}

export function settingsWindow({ displayMode = 'percentage', hideWhenIdle = false, showNotices = true, style = 'menu', fallback = null } = {}) {
  const finish = [
    { type: 'picker', id: 'notificationStyle', label: 'Notification style', selected: style, options: [
      { label: 'Menu bar', value: 'menu' }, { label: 'macOS notification', value: 'macOS' }, { label: 'Off', value: 'off' }] },
  ];
  if (style !== 'off') finish.push({ type: 'picker', id: 'finishTiming', label: 'Notify when', selected: 'each', options: [{ label: 'Each copy finishes', value: 'each' }, { label: 'All copies finish', value: 'all' }] });
  if (style === 'menu') {
    finish.push({ type: 'toggle', id: 'finishAutoDismiss', label: 'Auto-dismiss', on: true });
    finish.push({ type: 'picker', id: 'finishSeconds', label: 'Dismiss after', selected: 5, options: [3, 5, 10, 30].map((s) => ({ label: `${s} seconds`, value: s })) });
  }
  if (style === 'macOS' || fallback) {
    const note = fallback === 'denied' ? 'Notifications aren’t allowed for Drovane. Using Menu bar notice instead.'
      : fallback === 'unavailable' ? 'macOS notifications are unavailable. Using Menu bar notice instead.'
        : 'Banner style and sounds are set in System Settings › Notifications';
    finish.push({ type: 'vstack', alignment: 'leading', spacing: 6, children: [
      { type: 'text', text: note, font: 'caption', color: 'secondary' },
      { type: 'button', id: 'openNotificationSettings', label: 'Open Notifications Settings…' }] });
  }
  return {
    id: 'w-settings', kind: 'window', title: 'Drovane Settings', frame: [490, 130, 460, 648], alpha: 1, visible: true, key: true, level: 0,
    content: { type: 'form', style: 'grouped', frame: { width: 460, height: 620 }, children: [
      { type: 'section', header: 'General', children: [
        { type: 'toggle', id: 'launchAtLogin', label: 'Open Drovane at login', on: false },
        { type: 'button', id: 'replayWelcome', label: 'Replay welcome…' }] },
      { type: 'section', header: 'Menu bar', children: [
        { type: 'picker', id: 'displayMode', label: 'Show progress as', selected: displayMode, options: [
          { label: 'Percentage', value: 'percentage' }, { label: 'Bar', value: 'bar' }, { label: 'Ring', value: 'ring' }] },
        { type: 'toggle', id: 'hideWhenIdle', label: 'Hide when idle', on: hideWhenIdle }] },
      { type: 'section', header: 'When copies start', children: [
        { type: 'toggle', id: 'showNotices', label: 'Show a notice when copies start', on: showNotices }] },
      { type: 'section', header: 'When copies finish', children: finish },
      { type: 'section', header: 'Updates', children: [
        { type: 'button', id: 'checkForUpdates', label: 'Check for Updates…' },
        { type: 'toggle', id: 'automaticUpdates', label: 'Check for updates automatically', on: true },
        { type: 'hstack', children: [{ type: 'text', text: 'Version' }, { type: 'spacer' }, { type: 'text', text: '1.0 (1)', color: 'secondary' }] }] },
    ] },
  };
}

const steps = {
  welcome: ['Copy progress, always in sight.', 'Finder hides its progress window behind everything else. Drovane pins every transfer to your menu bar.'],
  what: ['Every transfer, right where you\'re already looking.', 'The menu bar shows live progress at a glance. Click it for the full list — each transfer with its own bar and Finder\'s own description.'],
  permission: ['One permission, and it\'s a polite one.', 'macOS Accessibility lets Drovane read Finder\'s progress — that\'s all it does with it. No accounts, no uploads, no telemetry. Nothing about your files leaves your Mac.'],
  customize: ['How would you like to track copies?', 'You can change these choices later in Settings.'],
  finish: ['That\'s the lot. Go move something big.', ''],
};

const stepAnimations = [
  { property: 'opacity', from: 0, to: 1, curve: 'spring', response: 0.5, dampingFraction: 0.82 },
  { property: 'offsetY', from: -12, to: 0, curve: 'spring', response: 0.5, dampingFraction: 0.82, delay: 0.05 },
];

// A circle behind the flow that moves to each step's place on the spring.
function flowBackdrop(step) {
  const places = { welcome: [-150, 180], what: [150, 200], permission: [-120, -180], customize: [170, -200], finish: [0, 210] };
  return { type: 'vstack', children: [
    { type: 'vstack', key: 'background.first', frame: { width: 320, height: 320 }, opacity: 0.18,
      background: { shape: 'capsule', color: 'systemBlue' }, offset: places[step],
      changes: { curve: 'spring', response: 0.5, dampingFraction: 0.82 } }] };
}

export function firstRunWindow(step = 'welcome') {
  const [title, text] = steps[step];
  return {
    id: 'w-welcome', kind: 'window', title: 'Welcome to Drovane', titleHidden: true, fullSizeContent: true, frame: [430, 110, 580, 660], alpha: 1, visible: true, key: true, level: 0,
    content: { type: 'vstack', spacing: 20, padding: 32, frame: { width: 580, height: 660 }, backdrop: flowBackdrop(step), children: [
      { type: 'spacer' },
      // Keyed by step, as the toolkit keys an element with tracks: a new step
      // is a new element, which fades and slides in.
      { type: 'vstack', spacing: 20, key: `step.${step}`, animations: stepAnimations, children: [
        { type: 'image', symbol: step === 'permission' ? 'lock.shield' : step === 'finish' ? 'checkmark.circle.fill' : 'tray.and.arrow.down.fill', font: { size: 52 }, color: step === 'finish' ? 'systemGreen' : 'systemBlue' },
        { type: 'text', text: title, font: 'title', weight: 'bold', textAlignment: 'center', id: `step-${step}` },
        text ? { type: 'text', text, color: 'secondary', textAlignment: 'center' } : null,
      ].filter(Boolean) },
      { type: 'spacer' },
      { type: 'hstack', children: [
        { type: 'button', id: 'back', label: 'Back', opacity: step === 'welcome' ? 0 : 1, enabled: step !== 'welcome' },
        { type: 'spacer' },
        { type: 'button', id: 'continue', label: step === 'finish' ? 'Done' : 'Continue', style: 'borderedProminent', keyShortcut: 'return' }] },
    ].filter(Boolean) },
  };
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

export function desktop({ transfers = [], mode = 'percentage', windows = [], finderState = finder(), notifications = {}, systemSettings = { open: false, apps: [] }, screens = [screen] } = {}) {
  return {
    screens,
    menuBarHeight,
    frontmost: 'Finder',
    apps: [{ name: 'Drovane', pid: 7001, screen: { active: false, statusItems: [statusItem(transfers, mode)], windows, notifications: [] } }],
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

export function copyTransfer(id, name, fraction, { folder = 'Backups', secondary } = {}) {
  const total = 420;
  const done = Math.round(total * fraction);
  return {
    id,
    primary: `Copying “${name}” to “${folder}”`,
    secondary: secondary ?? `${done} MB of ${total} MB — About ${Math.max(1, Math.round((1 - fraction) * 12))} seconds`,
    fraction,
  };
}
