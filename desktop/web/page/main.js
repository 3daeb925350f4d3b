// The desktop session in a browser: one event stream brings the whole state
// and then patches; the page draws each change before the next animation
// frame and sends input back. Nothing is polled: with no change, no request
// is made.
import { h, reconcile } from './dom.js';
import { desktopLayout } from './geometry.js';
import { menuBar, statusItems } from './menubar.js';
import { appWindows, openPopovers, keyWindow } from './windows.js';
import { finderWindows } from './finder.js';
import { banners, notificationList } from './notifications.js';
import { systemSettings } from './settings.js';
import { sessionPanel } from './controls.js';
import { applyPatch } from './patch.js';
import { send, onInputResult } from './input.js';
import { eventsAddress } from './access.js';
import { retryDelay, sessionEndedNotice } from './connection.js';
import { fitTexts } from './fit.js';

// Figures the browser tests read: latency from the session's send to the
// rendered frame, and the size of every frame received (`arrivals` is the
// part spent before the message reached the page). Kept only when a test
// asks for them by setting window.drovaneMeasure before the page loads, and
// then only the latest of each: the page in use keeps nothing.
const metricSamples = 2000;
const metrics = window.drovaneMeasure === true
  ? { latencies: [], arrivals: [], renderTimes: [], frames: [], attempts: [], renders: 0, revision: 0, connects: 0 }
  : null;
if (metrics) window.drovaneMetrics = metrics;

function record(name, value) {
  if (!metrics) return;
  const list = metrics[name];
  list.push(value);
  if (list.length > metricSamples) list.splice(0, list.length - metricSamples);
}

let state = null;
let revision = 0;
let pendingSentAt = [];
let frameRequested = false;
let drawnThisFrame = false;
let rendering = false;
let dirty = false;
let logCount = 0;

const ui = {
  openMenu: null,
  notificationListOpen: false,
  panelOpen: true,
  connected: false,
  // 'ended' once a retry after a dropped stream has failed too (the session
  // is gone, not merely reconnecting), 'refused' when a session at this
  // address does not admit this page.
  sessionEnded: false,
  drag: null,
  log: [],
  send,
  now: () => new Date(),
  toggleMenu(id) {
    ui.openMenu = ui.openMenu === id ? null : id;
    schedule();
  },
  closeMenus() {
    if (ui.openMenu !== null) {
      ui.openMenu = null;
      schedule();
    }
  },
  toggleNotificationList() {
    ui.notificationListOpen = !ui.notificationListOpen;
    schedule();
  },
  redraw() {
    schedule();
  },
  togglePanel() {
    ui.panelOpen = !ui.panelOpen;
    schedule();
  },
};

onInputResult((result) => {
  if (result.ok) return;
  logCount += 1;
  ui.log = [...ui.log.slice(-4), { n: logCount, status: result.status, message: result.message }];
  schedule();
});

const root = document.getElementById('desktop-root');

function render() {
  if (!state) return;
  const started = performance.now();
  const layout = desktopLayout(state);
  const screens = layout.screens.map((screen, index) => h('div', {
    key: `screen-${index}`,
    class: `screen${index === 0 ? ' main' : ''}`,
    style: layout.style(screen),
    'data-screen': index,
  }));
  reconcile(root, [
    h('div', {
      key: 'desktop',
      class: `desktop${ui.sessionEnded ? ' ended' : ''}`,
      style: { width: `${layout.width}px`, height: `${layout.height}px` },
      onclick: () => {
        ui.closeMenus();
        if (ui.notificationListOpen) ui.toggleNotificationList();
        // A click elsewhere closes a transient popover, as on the platform.
        for (const popover of openPopovers(state)) send({ action: 'close', ...popover });
      },
    },
    screens,
    finderWindows(state, layout, ui),
    systemSettings(state, layout, ui),
    appWindows(state, layout, ui),
    layout.screens.map((screen, index) => menuBar(state, layout, screen, index, ui)),
    statusItems(state, layout, ui),
    banners(state, layout, ui),
    notificationList(state, layout, ui)),
    sessionPanel(state, ui),
    sessionEndedNotice(ui),
  ].filter(Boolean));
  fitBeforePaint();
  if (metrics) {
    metrics.renders += 1;
    metrics.revision = revision;
    record('renderTimes', performance.now() - started);
    // The session stamps with its wall clock; so must we.
    const renderedAt = Date.now();
    for (const sentAt of pendingSentAt) record('latencies', renderedAt - sentAt);
  }
  pendingSentAt = [];
  document.body.dataset.revision = String(revision);
}

// Texts are fitted at the coming frame, before it is painted: the layout
// they read is then the one the browser makes for that frame anyway, not an
// extra one forced in the middle of a render.
let fitRequested = false;
function fitBeforePaint() {
  if (fitRequested) return;
  fitRequested = true;
  requestAnimationFrame(() => {
    fitRequested = false;
    fitTexts(root);
  });
}

function draw() {
  rendering = true;
  try {
    render();
  } finally {
    rendering = false;
  }
  drawnThisFrame = true;
  requestFrame();
}

// A change is drawn at once when nothing was drawn since the last frame (the
// browser paints it at the coming frame); otherwise at the next frame, so a
// burst of changes still costs at most one render per frame.
function schedule() {
  if (rendering || drawnThisFrame) {
    dirty = true;
    requestFrame();
    return;
  }
  draw();
}

function requestFrame() {
  if (frameRequested) return;
  frameRequested = true;
  requestAnimationFrame(() => {
    frameRequested = false;
    drawnThisFrame = false;
    if (!dirty) return;
    dirty = false;
    draw();
  });
}

// The clock changes once a minute; waking for it makes no request. It
// stops with the session.
function tickClock() {
  if (!ui.sessionEnded) schedule();
  const now = new Date();
  setTimeout(tickClock, (60 - now.getSeconds()) * 1000 - now.getMilliseconds() + 20);
}

let failedAttempts = 0;

// The stream dropped or could not open. Tried again, backing off while
// nothing answers, so a session back at this address is found within
// seconds; a session there that does not admit this page (a new one: it
// admits only pages opened from the address it printed) ends the tries.
function connectionLost({ refused = false } = {}) {
  record('attempts', Date.now());
  ui.connected = false;
  ui.sessionEnded = refused ? 'refused' : failedAttempts > 0 ? 'ended' : false;
  if (!refused) setTimeout(connect, retryDelay(failedAttempts));
  failedAttempts += 1;
  schedule();
}

async function connect() {
  let address;
  try {
    address = await eventsAddress();
  } catch (error) {
    connectionLost({ refused: error.status === 403 });
    return;
  }
  const events = new EventSource(address);
  events.addEventListener('state', (event) => {
    const message = JSON.parse(event.data);
    record('frames', { kind: 'state', bytes: event.data.length, revision: message.revision });
    if (metrics) metrics.connects += 1;
    state = message.state;
    revision = message.revision;
    ui.connected = true;
    ui.sessionEnded = false;
    failedAttempts = 0;
    if (metrics) pendingSentAt.push(message.sentAt);
    schedule();
  });
  events.addEventListener('patch', (event) => {
    const message = JSON.parse(event.data);
    record('frames', { kind: 'patch', bytes: event.data.length, revision: message.revision });
    if (message.revision !== revision + 1) {
      // A gap: start again from a whole state.
      events.close();
      setTimeout(connect, 0);
      return;
    }
    try {
      state = applyPatch(state, message.ops);
    } catch (error) {
      console.error(error);
      events.close();
      setTimeout(connect, 0);
      return;
    }
    revision = message.revision;
    if (metrics) pendingSentAt.push(message.sentAt);
    record('arrivals', Date.now() - message.sentAt);
    schedule();
  });
  events.onerror = () => {
    // Its ticket is spent, so the browser's own retry would be refused:
    // reconnect with a new one; the next whole state replaces ours.
    events.close();
    connectionLost();
  };
}

document.addEventListener('keydown', (event) => {
  if (!state || event.target.closest?.('select, input')) return;
  if (event.key === 'Escape') {
    ui.closeMenus();
    for (const popover of openPopovers(state)) send({ action: 'close', ...popover });
  } else if (event.key === 'Enter') {
    const key = keyWindow(state);
    if (key && !event.target.closest?.('button')) send({ action: 'key', key: 'return', ...key });
  }
});

// Room and fonts change the cuts: draw again, whole texts first.
window.addEventListener('resize', () => schedule());
document.fonts?.ready.then(() => schedule());

connect();
tickClock();
