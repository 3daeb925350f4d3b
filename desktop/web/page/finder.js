// The simulated Finder: browser windows over folders of the session home,
// its progress window with live rows and stop buttons, and the conflict
// sheet. Copies start by dragging items onto a window or a folder, or with
// the "Copy To" control; the session makes the real copy.
import { h } from './dom.js';
import { symbol } from './symbols.js';
import { validFrame } from './geometry.js';
import { titleBarDrag, shownFrame } from './drag.js';

const dragType = 'application/x-drovane-items';

function formatSize(bytes) {
  if (typeof bytes !== 'number') return '';
  const units = ['bytes', 'KB', 'MB', 'GB', 'TB'];
  let value = bytes;
  let unit = 0;
  while (value >= 1000 && unit < units.length - 1) {
    value /= 1000;
    unit += 1;
  }
  return unit === 0 ? `${value} ${units[0]}` : `${value.toFixed(value < 10 ? 1 : 0)} ${units[unit]}`;
}

// Where a window goes when the session gives no frame: browsers tiled two
// by two by their ids (so a window keeps its place as others come and go),
// the progress window at the bottom left.
function defaultFrame(layout, win, browserIds) {
  const [sx, sy, , sh] = layout.screens[0];
  if (win.kind === 'progress') return [sx + 40, sy + 40, 480, Math.max(140, 70 + (win.rows?.length || 1) * 62)];
  const slot = Math.max(0, browserIds.indexOf(win.id));
  const column = slot % 2;
  const row = Math.floor(slot / 2) % 2;
  const cascade = Math.floor(slot / 4) * 24;
  const top = sy + sh - layout.menuBarHeight - 30 - row * 330 - cascade;
  return [sx + 40 + column * 560 + cascade, top - 300, 520, 300];
}

function chrome(win, title, ui, extraClass, children, drag) {
  return [
    h('div', { class: 'titlebar', ...drag },
      h('button', {
        class: 'close-box',
        title: 'Close',
        'aria-label': `Close ${title}`,
        onclick: (event) => {
          event.stopPropagation();
          ui.send({ action: 'finder.close', window: win.id });
        },
      }),
      h('span', { class: 'window-title' }, title)),
    h('div', { class: `window-content ${extraClass}` }, children),
  ];
}

// A folder as a person writes it: its path in the home ("Pictures/Holiday"),
// the home itself "Home".
function placeName(home, folder) {
  if (home && folder === home) return 'Home';
  if (home && folder.startsWith(`${home}/`)) return folder.slice(home.length + 1);
  return folder;
}

// Copy To's choices: every other window's folder and every folder item of
// every window, one entry per folder (a window on Backups and the home's
// item Backups are one), the window's own folder left out.
function destinations(finder, win) {
  const seen = new Set([win.folder]);
  const options = [];
  const add = (id, folder) => {
    if (typeof folder !== 'string' || !folder || seen.has(folder)) return;
    seen.add(folder);
    options.push({ id, label: placeName(finder.home, folder) });
  };
  const browsers = (finder.windows || []).filter((other) => other.kind === 'browser');
  for (const other of browsers) add(other.id, other.folder);
  for (const other of browsers) {
    for (const item of other.items || []) {
      if (item.kind === 'folder' && typeof other.folder === 'string') add(item.id, `${other.folder}/${item.name}`);
    }
  }
  return options.sort((a, b) => a.label.localeCompare(b.label));
}

function dropHandlers(targetId, ui) {
  return {
    ondragover: (event) => {
      if (event.dataTransfer.types.includes(dragType)) {
        event.preventDefault();
        event.stopPropagation();
        event.dataTransfer.dropEffect = 'copy';
        event.currentTarget.classList.add('drop-target');
      }
    },
    ondragleave: (event) => event.currentTarget.classList.remove('drop-target'),
    ondrop: (event) => {
      event.preventDefault();
      event.stopPropagation();
      event.currentTarget.classList.remove('drop-target');
      let dragged;
      try {
        dragged = JSON.parse(event.dataTransfer.getData(dragType));
      } catch {
        return;
      }
      if (!dragged?.items?.length || dragged.items.includes(targetId)) return;
      ui.send({ action: 'finder.copy', window: dragged.window, items: dragged.items, destination: targetId });
    },
  };
}

function browserWindow(finder, win, ui, drag) {
  const selected = new Set(Array.isArray(win.selected) ? win.selected : []);
  const chosen = (win.items || []).filter((item) => selected.has(item.id)).map((item) => item.id);
  const targets = destinations(finder, win);
  const toolbar = h('div', { class: 'finder-toolbar' },
    // A path keeps its end, the folder this window shows.
    h('span', { class: 'finder-path', title: win.folder ?? '', 'data-fit': 'head', 'data-text': win.folder ?? '' }, win.folder ?? ''),
    h('label', { class: 'copy-to' },
      h('span', null, 'Copy To'),
      h('select', {
        'aria-label': 'Copy To',
        disabled: chosen.length === 0 || targets.length === 0,
        value: '',
        onchange: (event) => {
          const destination = event.target.value;
          event.target.value = '';
          if (destination) ui.send({ action: 'finder.copy', window: win.id, items: chosen, destination });
        },
      },
      h('option', { value: '' }, chosen.length ? `${chosen.length} selected…` : 'Select items'),
      targets.map((target) => h('option', { key: target.id, value: target.id }, target.label)))));
  const items = (win.items || []).map((item) => h('div', {
    key: item.id,
    class: `finder-item${selected.has(item.id) ? ' selected' : ''}`,
    draggable: 'true',
    tabindex: 0,
    role: 'option',
    'aria-selected': selected.has(item.id) ? 'true' : 'false',
    'data-item': item.id,
    'data-name': item.name,
    title: item.kind === 'folder' ? item.name : `${item.name} — ${formatSize(item.size)}`,
    onclick: (event) => {
      event.stopPropagation();
      const next = event.metaKey || event.ctrlKey || event.shiftKey
        ? (selected.has(item.id) ? [...selected].filter((id) => id !== item.id) : [...selected, item.id])
        : [item.id];
      ui.send({ action: 'finder.select', window: win.id, items: next });
    },
    ondblclick: (event) => {
      event.stopPropagation();
      if (item.kind === 'folder') ui.send({ action: 'finder.open', window: win.id, item: item.id });
    },
    ondragstart: (event) => {
      const dragged = selected.has(item.id) ? chosen : [item.id];
      event.dataTransfer.setData(dragType, JSON.stringify({ window: win.id, items: dragged }));
      event.dataTransfer.effectAllowed = 'copy';
    },
    ...(item.kind === 'folder' ? dropHandlers(item.id, ui) : {}),
  },
  symbol(item.kind === 'folder' ? 'folder' : 'doc', { size: 44, decorative: true, className: item.kind === 'folder' ? 'folder-icon' : 'doc-icon' }),
  h('span', { class: 'finder-item-name', 'data-fit': 'middle', 'data-text': item.name }, item.name),
  item.kind === 'folder' ? null : h('span', { class: 'finder-item-size' }, formatSize(item.size))));
  return chrome(win, win.title ?? 'Finder', ui, 'finder-browser', [
    toolbar,
    h('div', {
      class: 'finder-items',
      role: 'listbox',
      'aria-label': win.title ?? 'Items',
      'aria-multiselectable': 'true',
      onclick: () => ui.send({ action: 'finder.select', window: win.id, items: [] }),
      ...dropHandlers(win.id, ui),
    }, items.length ? items : h('div', { class: 'finder-empty' }, 'Empty folder')),
  ], drag);
}

function progressRow(win, row, ui) {
  const determinate = typeof row.fraction === 'number' && Number.isFinite(row.fraction);
  const fraction = determinate ? Math.max(0, Math.min(1, row.fraction)) : 0;
  return h('div', { key: row.id, class: 'progress-row', 'data-row': row.id },
    h('div', { class: 'progress-row-text' },
      h('div', { class: 'progress-primary', 'data-fit': 'middle', 'data-text': row.primary ?? '' }, row.primary ?? ''),
      h('div', { class: `v-progress${determinate ? '' : ' indeterminate'}`, role: 'progressbar', 'aria-valuenow': determinate ? fraction : undefined },
        h('div', { class: 'fill', style: determinate ? { width: `${(fraction * 100).toFixed(2)}%` } : {} })),
      row.secondary ? h('div', { class: 'progress-secondary' }, row.secondary) : null),
    row.stop === false ? null : h('button', {
      class: 'finder-stop',
      title: 'Stop',
      'aria-label': `Stop ${row.primary ?? ''}`,
      onclick: (event) => {
        event.stopPropagation();
        ui.send({ action: 'finder.stop', window: win.id, row: row.id });
      },
    }, symbol('xmark.circle.fill', { size: 16 })));
}

function sheet(win, ui) {
  const s = win.sheet;
  return h('div', { class: 'sheet', role: 'alertdialog', 'aria-label': s.title ?? 'Sheet', 'data-sheet': s.id ?? '' },
    s.title ? h('div', { class: 'sheet-title' }, s.title) : null,
    h('div', { class: 'sheet-text' }, s.text ?? ''),
    h('div', { class: 'sheet-buttons' }, (s.buttons || []).map((button) => h('button', {
      key: button.id,
      class: `sheet-button${button.default ? ' default' : ''}`,
      onclick: (event) => {
        event.stopPropagation();
        ui.send({ action: 'finder.sheet', window: win.id, element: button.id });
      },
    }, button.title ?? button.id))));
}

function progressWindow(win, ui, drag) {
  const rows = win.rows || [];
  return chrome(win, win.title ?? 'Copy', ui, 'finder-progress', [
    rows.length ? rows.map((row) => progressRow(win, row, ui)) : h('div', { class: 'finder-empty' }, ''),
    win.sheet ? sheet(win, ui) : null,
  ], drag);
}

// Finder's windows stack under the applications' own windows (windows.js),
// in Finder's order.
const finderBand = 400;

export function finderWindows(state, layout, ui) {
  const finder = state.finder;
  if (!finder?.running) return [];
  const windows = (finder.windows || []).filter((win) => win && win.visible !== false);
  const browserIds = windows.filter((win) => win.kind !== 'progress').map((win) => String(win.id)).sort();
  const finderInFront = (state.frontmost ?? 'Finder') === 'Finder';
  return windows.map((win, index) => {
    const key = `finder-${win.id}`;
    const placed = validFrame(win.frame) ? win.frame : defaultFrame(layout, win, browserIds);
    const style = layout.style(shownFrame(ui, key, placed));
    // Finder's list is front to back.
    style['z-index'] = String(finderBand + 40 - Math.min(index, 40));
    const id = win.id; // read now: a patch may reuse this object for another window
    const drag = titleBarDrag(ui, key, placed, (origin) => ui.send({ action: 'finder.move', window: id, origin }));
    return h('div', {
      key,
      class: `finder-window kind-${win.kind === 'progress' ? 'progress' : 'browser'}${win.sheet ? ' has-sheet' : ''}`,
      style,
      role: 'dialog',
      'aria-label': win.title ?? 'Finder',
      'data-finder-window': win.id,
      // A click anywhere in a window brings it, and Finder, to the front.
      onpointerdown: () => {
        if (index > 0 || !finderInFront) ui.send({ action: 'finder.front', window: id });
      },
    }, win.kind === 'progress' ? progressWindow(win, ui, drag) : browserWindow(finder, win, ui, drag));
  });
}
