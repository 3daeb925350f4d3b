// The notification centre as the page shows it: banners in the top-right
// corner of the main screen, the list of delivered notifications, and the
// permission prompt an application's request raises.
import { h } from './dom.js';
import { symbol } from './symbols.js';

function centre(state) {
  const n = state.notifications;
  return {
    banners: Array.isArray(n?.banners) ? n.banners : [],
    delivered: Array.isArray(n?.delivered) ? n.delivered : [],
    prompts: Array.isArray(n?.prompts) ? n.prompts : [],
  };
}

function banner(notification, ui, key) {
  return h('div', {
    key,
    class: 'banner',
    role: 'alert',
    'data-notification': notification.id,
    onclick: (event) => {
      event.stopPropagation();
      ui.send({ action: 'notification.open', element: notification.id });
    },
  },
  h('div', { class: 'banner-app' }, symbol('bell', { size: 12, decorative: true }), h('span', null, notification.app ?? '')),
  h('div', { class: 'banner-title' }, notification.title ?? ''),
  notification.body ? h('div', { class: 'banner-body' }, notification.body) : null,
  h('button', {
    class: 'banner-close',
    title: 'Dismiss',
    'aria-label': 'Dismiss notification',
    onclick: (event) => {
      event.stopPropagation();
      ui.send({ action: 'notification.dismiss', element: notification.id });
    },
  }, '×'));
}

function prompt(request, ui) {
  const answer = (value) => (event) => {
    event.stopPropagation();
    ui.send({ action: 'notification.prompt', element: request.id, answer: value });
  };
  return h('div', { key: `prompt-${request.id}`, class: 'banner prompt', role: 'alertdialog', 'data-prompt': request.id },
    request.kind === 'accessibility'
      ? [h('div', { class: 'banner-title' }, `“${request.app ?? 'An application'}” would like to control this computer using accessibility features.`),
          h('div', { class: 'banner-body' }, 'Grant access in System Settings › Privacy & Security › Accessibility.')]
      : [h('div', { class: 'banner-title' }, `“${request.app ?? 'An application'}” would like to send you notifications`),
          h('div', { class: 'banner-body' }, 'Notifications may include alerts, sounds and icon badges.')],
    h('div', { class: 'prompt-buttons' },
      h('button', { class: 'prompt-deny', onclick: answer('deny') }, 'Don’t Allow'),
      h('button', { class: 'prompt-allow default', onclick: answer('allow') }, 'Allow')));
}

// Banners and prompts, stacked under the main screen's menu bar.
export function banners(state, layout, ui) {
  const { banners: shown, prompts } = centre(state);
  const [sx, sy, sw, sh] = layout.screens[0];
  const box = layout.box([sx, sy, sw, sh]);
  return h('div', {
    key: 'banners',
    class: 'banner-stack',
    style: { left: `${box.left + box.width - 356}px`, top: `${box.top + layout.menuBarHeight + 8}px` },
  },
  prompts.map((request) => prompt(request, ui)),
  shown.map((notification) => banner(notification, ui, `banner-${notification.id}`)));
}

export function notificationList(state, layout, ui) {
  if (!ui.notificationListOpen) return null;
  const { delivered } = centre(state);
  const [sx, sy, sw, sh] = layout.screens[0];
  const box = layout.box([sx, sy, sw, sh]);
  return h('div', {
    key: 'notification-list',
    class: 'notification-list',
    role: 'dialog',
    'aria-label': 'Notification list',
    style: { left: `${box.left + box.width - 372}px`, top: `${box.top + layout.menuBarHeight}px`, height: `${box.height - layout.menuBarHeight}px` },
    onclick: (event) => event.stopPropagation(),
  },
  h('h2', null, 'Notifications'),
  delivered.length
    ? delivered.map((notification) => banner(notification, ui, `listed-${notification.id}`))
    : h('div', { class: 'notification-empty' }, 'No notifications'));
}
