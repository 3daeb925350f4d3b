// System Settings as a window of the session: the Accessibility trust list,
// each application's notification permission, and the login items.
import { h } from './dom.js';
import { symbol } from './symbols.js';

export const panes = [
  { id: 'accessibility', title: 'Accessibility', symbol: 'hand.raised' },
  { id: 'notifications', title: 'Notifications', symbol: 'bell' },
  { id: 'loginItems', title: 'Login Items', symbol: 'power' },
];

function switchControl(label, on, onchange) {
  return h('button', {
    class: `switch${on ? ' on' : ''}`,
    role: 'switch',
    'aria-checked': on ? 'true' : 'false',
    'aria-label': label,
    onclick: (event) => {
      event.stopPropagation();
      onchange(!on);
    },
  }, h('span', { class: 'knob' }));
}

function accessibilityPane(apps, ui) {
  return [
    h('p', { class: 'pane-note' }, 'Allow the applications below to control your computer.'),
    h('div', { class: 'pane-list' }, apps.map((app) => h('div', { key: app.name, class: 'pane-row' },
      h('span', { class: 'pane-app' }, app.name),
      switchControl(`${app.name} Accessibility`, !!app.trusted,
        (on) => ui.send({ action: 'settings.trust', app: app.name, on }))))),
  ];
}

const notificationChoices = [
  { value: 'authorized', label: 'Allowed' },
  { value: 'denied', label: 'Not allowed' },
  { value: 'notDetermined', label: 'Not asked yet' },
];

function notificationsPane(apps, ui) {
  return [
    h('p', { class: 'pane-note' }, 'Choose which applications may show notifications.'),
    h('div', { class: 'pane-list' }, apps.map((app) => h('div', { key: app.name, class: 'pane-row' },
      h('span', { class: 'pane-app' }, app.name),
      h('select', {
        'aria-label': `${app.name} notifications`,
        value: app.notifications ?? 'notDetermined',
        onchange: (event) => ui.send({ action: 'settings.notifications', app: app.name, status: event.target.value }),
      }, notificationChoices.map((choice) => h('option', {
        key: choice.value, value: choice.value, selected: choice.value === (app.notifications ?? 'notDetermined'),
      }, choice.label)))))),
  ];
}

function loginItemsPane(apps, ui) {
  const listed = apps.filter((app) => app.loginItem !== undefined && app.loginItem !== null);
  return [
    h('p', { class: 'pane-note' }, 'Open at login'),
    h('div', { class: 'pane-list' }, listed.length
      ? listed.map((app) => h('div', { key: app.name, class: 'pane-row' },
          h('span', { class: 'pane-app' }, app.name),
          app.loginItem === 'requiresApproval' ? h('span', { class: 'pane-hint' }, 'Needs approval') : null,
          switchControl(`${app.name} login item`, app.loginItem === 'enabled',
            (on) => ui.send({ action: 'settings.loginItem', app: app.name, on }))))
      : h('div', { class: 'pane-row empty' }, 'No login items')),
  ];
}

export function systemSettings(state, layout, ui) {
  const settings = state.systemSettings;
  if (!settings?.open) return null;
  const apps = Array.isArray(settings.apps) ? settings.apps : [];
  const pane = panes.find((p) => p.id === settings.pane) || panes[0];
  const [sx, sy, sw, sh] = layout.screens[0];
  const frame = Array.isArray(settings.frame) ? settings.frame : [sx + (sw - 620) / 2, sy + (sh - 440) / 2, 620, 440];
  const style = layout.style(frame);
  // Above every application's windows while it is open.
  style['z-index'] = '700';
  return h('div', {
    key: 'system-settings',
    class: 'system-settings',
    style,
    role: 'dialog',
    'aria-label': 'System Settings',
    onclick: (event) => event.stopPropagation(),
  },
  h('div', { class: 'titlebar' },
    h('button', {
      class: 'close-box',
      title: 'Close',
      'aria-label': 'Close System Settings',
      onclick: () => ui.send({ action: 'settings.close' }),
    }),
    h('span', { class: 'window-title' }, pane.title)),
  h('div', { class: 'settings-body' },
    h('nav', { class: 'settings-sidebar' }, panes.map((p) => h('button', {
      key: p.id,
      class: `sidebar-item${p.id === pane.id ? ' selected' : ''}`,
      'aria-current': p.id === pane.id ? 'page' : undefined,
      onclick: () => ui.send({ action: 'settings.open', pane: p.id }),
    }, symbol(p.symbol, { size: 14, decorative: true }), p.title))),
    h('div', { class: 'settings-pane', 'data-pane': pane.id },
      h('h2', null, pane.title),
      pane.id === 'accessibility' ? accessibilityPane(apps, ui)
        : pane.id === 'notifications' ? notificationsPane(apps, ui)
          : loginItemsPane(apps, ui))));
}
