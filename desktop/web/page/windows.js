// The windows an application shows through the toolkit: popovers under
// their status item, notice panels (alpha and fades), titled windows with a
// close box. Content is the snapshot's view tree.
import { h } from './dom.js';
import { named } from './names.js';
import { viewNode } from './views.js';
import { validFrame } from './geometry.js';

const titleBarHeight = 28;

// The ARIA role of each window kind.
export const windowKinds = { window: 'dialog', panel: 'status', popover: 'dialog' };

function windowContext(app, win, ui) {
  return {
    window: win.id,
    send: (request) => ui.send({ app: app.pid, ...request }),
  };
}

export function appWindows(state, layout, ui) {
  const nodes = [];
  for (const app of state.apps || []) {
    const windows = app.screen?.windows || [];
    windows.forEach((win, order) => {
      if (!win || win.visible === false || !validFrame(win.frame)) return;
      const context = windowContext(app, win, ui);
      const kind = named(windowKinds, win.kind) ? win.kind : 'window';
      const style = layout.style(win.frame);
      style.opacity = String(typeof win.alpha === 'number' ? Math.max(0, Math.min(1, win.alpha)) : 1);
      // The toolkit lists windows front to back (by level, then ordering).
      // An application's titled windows stay above Finder's (a menu-bar
      // application's window is one it was asked for), its popovers and
      // panels above every window.
      const band = kind !== 'window' ? 800 : 500;
      style['z-index'] = String(band + Math.max(0, windows.length - order));
      const content = viewNode(win.content, context, 'content');
      const body = kind === 'window'
        ? [
            h('div', { class: 'titlebar' },
              h('button', {
                class: 'close-box',
                title: 'Close',
                'aria-label': `Close ${win.title ?? 'window'}`,
                onclick: (event) => {
                  event.stopPropagation();
                  context.send({ action: 'close', window: win.id });
                },
              }),
              h('span', { class: 'window-title' }, win.titleHidden ? '' : win.title ?? '')),
            // Full-size content runs under the (then transparent) title bar.
            h('div', { class: 'window-content', style: { height: `${Math.max(0, win.frame[3] - (win.fullSizeContent ? 0 : titleBarHeight))}px` } }, content),
          ]
        : [kind === 'popover' ? h('div', { class: 'popover-arrow' }) : null, h('div', { class: `${kind}-content` }, content)];
      nodes.push(h('div', {
        key: `win-${app.pid}-${win.id}`,
        class: `tk-window kind-${kind}${win.key ? ' key' : ''}${kind === 'window' && win.fullSizeContent ? ' full-size' : ''}`,
        style,
        role: windowKinds[kind],
        'aria-label': win.title ?? (kind === 'popover' ? `${app.name} popover` : `${app.name} ${kind}`),
        'data-window': win.id,
        'data-kind': kind,
        // A click in a titled window makes its application frontmost.
        onpointerdown: kind === 'window' && state.frontmost !== app.name ? () => ui.send({ action: 'activate', app: app.pid }) : undefined,
        onclick: kind === 'panel'
          ? (event) => {
              event.stopPropagation();
              context.send({ action: 'tap', window: win.id });
            }
          : (event) => event.stopPropagation(),
      }, body));
    });
  }
  return nodes;
}

// The popovers shown now, so a click elsewhere can close them as a
// transient popover closes.
export function openPopovers(state) {
  const open = [];
  for (const app of state.apps || []) {
    for (const win of app.screen?.windows || []) {
      if (win?.kind === 'popover' && win.visible !== false) open.push({ app: app.pid, window: win.id });
    }
  }
  return open;
}

export function keyWindow(state) {
  for (const app of state.apps || []) {
    for (const win of app.screen?.windows || []) {
      if (win?.key && win.visible !== false) return { app: app.pid, window: win.id };
    }
  }
  return null;
}
