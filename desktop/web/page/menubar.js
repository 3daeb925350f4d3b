// The menu bar strip across the top of every screen: the frontmost
// application's name and menus on the left, the notification list button and
// a clock on the right. Status items sit at their own frames (statusItems()).
import { h } from './dom.js';
import { named } from './names.js';
import { imageNode } from './images.js';
import { symbol } from './symbols.js';
import { validFrame } from './geometry.js';

// The toolkit keeps 52 points at the right of the menu bar for the system's
// own items: the clock fits there, and clicking it opens the notification
// list, as the platform's clock does. A session that has ended has no time.
function clockText(now) {
  return now.toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
}

function menus(state) {
  const finder = state.finder;
  if ((state.frontmost ?? 'Finder') !== 'Finder' || !finder?.running) return [];
  return Array.isArray(finder.menus) ? finder.menus : [];
}

function menuDropdown(menu, ui) {
  return h('div', { class: 'menu-dropdown', role: 'menu', 'data-menu': menu.id },
    (menu.items || []).map((item, index) => item.separator
      ? h('hr', { key: `s${index}`, class: 'menu-separator' })
      : h('button', {
          key: item.id ?? `m${index}`,
          class: 'menu-item',
          role: 'menuitem',
          disabled: item.enabled === false,
          onclick: (event) => {
            event.stopPropagation();
            ui.closeMenus();
            ui.send({ action: 'finder.menu', element: item.id });
          },
        }, item.title ?? '')));
}

export function menuBar(state, layout, screen, index, ui) {
  const box = layout.box([screen[0], screen[1] + screen[3] - layout.menuBarHeight, screen[2], layout.menuBarHeight]);
  const appName = state.frontmost ?? (state.finder?.running ? 'Finder' : '');
  return h('div', {
    key: `menubar-${index}`,
    class: 'menubar',
    style: { left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px` },
    'data-screen': index,
  },
  h('div', { class: 'menubar-left' },
    // The system's own mark, not any application's: Drovane's symbol is
    // shown only by its status item.
    h('span', { class: 'menubar-mark' }, symbol('hexagon.fill', { size: 14, title: 'System menu' })),
    appName ? h('span', { class: 'menubar-app' }, appName) : null,
    index === 0
      ? menus(state).map((menu) => h('span', { key: menu.id, class: 'menubar-menu-holder' },
          h('button', {
            class: `menubar-menu${ui.openMenu === menu.id ? ' open' : ''}`,
            'aria-haspopup': 'menu',
            'aria-expanded': ui.openMenu === menu.id ? 'true' : 'false',
            onclick: (event) => {
              event.stopPropagation();
              ui.toggleMenu(menu.id);
            },
          }, menu.title),
          ui.openMenu === menu.id ? menuDropdown(menu, ui) : null))
      : null),
  h('div', { class: 'menubar-right' },
    h('button', {
      class: 'menubar-clock',
      title: 'Notifications',
      'aria-label': 'Notifications',
      onclick: (event) => {
        event.stopPropagation();
        ui.toggleNotificationList();
      },
    }, ui.sessionEnded ? '' : clockText(ui.now()))));
}

// Where a status item's button draws its image beside its title, by the
// toolkit's names: whether each shows, which comes first, and the class of
// a button that stacks or overlaps them.
export const imagePositions = {
  none: { image: false, title: true, imageFirst: true, layout: '' },
  only: { image: true, title: false, imageFirst: true, layout: '' },
  left: { image: true, title: true, imageFirst: true, layout: '' },
  right: { image: true, title: true, imageFirst: false, layout: '' },
  below: { image: true, title: true, imageFirst: false, layout: ' stacked' },
  above: { image: true, title: true, imageFirst: true, layout: ' stacked' },
  overlaps: { image: true, title: true, imageFirst: true, layout: ' overlapped' },
  leading: { image: true, title: true, imageFirst: true, layout: '' },
  trailing: { image: true, title: true, imageFirst: false, layout: '' },
};

// Every application's status items, at their frames when the toolkit gives
// them, else lined up from the right of the main screen's menu bar.
export function statusItems(state, layout, ui) {
  const nodes = [];
  let flowRight = layout.box(layout.screens[0]).left + layout.screens[0][2] - 160;
  for (const app of state.apps || []) {
    const items = app.screen?.statusItems || [];
    items.forEach((item, index) => {
      if (!item || item.visible === false) return;
      const position = named(imagePositions, item.imagePosition) || imagePositions.none;
      const image = position.image ? imageNode(item.image, { size: 16 }) : null;
      const title = position.title ? item.title ?? '' : '';
      const titleNode = title ? h('span', { class: 'status-title' }, title) : null;
      const parts = position.imageFirst ? [image, titleNode] : [titleNode, image];
      let style;
      if (validFrame(item.frame)) {
        style = layout.style(item.frame);
      } else {
        const width = 28 + title.length * 7;
        flowRight -= width;
        style = { left: `${flowRight}px`, top: `${layout.box(layout.screens[0]).top}px`, width: `${width}px`, height: `${layout.menuBarHeight}px` };
      }
      nodes.push(h('button', {
        key: `status-${app.pid}-${index}`,
        class: `status-item${position.layout}`,
        style,
        title: item.toolTip ?? undefined,
        'aria-label': item.toolTip || `${app.name} status item`,
        'data-app': app.name,
        onclick: (event) => {
          event.stopPropagation();
          ui.closeMenus();
          ui.send({ action: 'click', app: app.pid, target: 'statusItem', index });
        },
      }, parts));
    });
  }
  return nodes;
}
