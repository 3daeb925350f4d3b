// The session's own panel, outside the simulated desktop: the fault switches,
// Finder's language, shortcuts to System Settings, and a log of refused input.
import { h } from './dom.js';

function fault(f, ui) {
  if (Array.isArray(f.options)) {
    return h('label', { key: f.id, class: 'fault' },
      h('span', null, f.label ?? f.id),
      h('select', {
        'aria-label': f.label ?? f.id,
        value: JSON.stringify(f.value ?? null),
        onchange: (event) => ui.send({ action: 'session.fault', element: f.id, value: JSON.parse(event.target.value) }),
      }, f.options.map((option) => h('option', {
        key: JSON.stringify(option.value), value: JSON.stringify(option.value), selected: JSON.stringify(option.value) === JSON.stringify(f.value ?? null),
      }, option.label))));
  }
  if (f.kind === 'action') {
    return h('button', { key: f.id, class: 'fault-action', onclick: () => ui.send({ action: 'session.fault', element: f.id }) }, f.label ?? f.id);
  }
  // As a settings panel has it: the label, then its control at the right.
  return h('label', { key: f.id, class: 'fault' },
    h('span', null, f.label ?? f.id),
    h('input', {
      type: 'checkbox',
      checked: !!f.on,
      onchange: (event) => ui.send({ action: 'session.fault', element: f.id, on: event.target.checked }),
    }));
}

export function sessionPanel(state, ui) {
  const session = state.session || {};
  const languages = Array.isArray(session.languages) ? session.languages : [];
  const faults = Array.isArray(session.faults) ? session.faults : [];
  return h('aside', { key: 'session-panel', class: `session-panel${ui.panelOpen ? ' open' : ''}`, 'aria-label': 'Session' },
    h('button', { class: 'session-panel-toggle', 'aria-expanded': ui.panelOpen ? 'true' : 'false', onclick: () => ui.togglePanel() },
      ui.connected ? 'Session' : ui.sessionEnded ? 'Session ended' : 'Session (reconnecting…)'),
    ui.panelOpen ? h('div', { class: 'session-panel-body' },
      !languages.length && session.language ? h('div', { class: 'fault' }, h('span', null, 'Finder language'), h('span', { class: 'session-language' }, session.language)) : null,
      languages.length ? h('label', { class: 'fault' },
        h('span', null, 'Finder language'),
        h('select', {
          'aria-label': 'Finder language',
          value: session.language ?? '',
          onchange: (event) => ui.send({ action: 'session.language', value: event.target.value }),
        }, languages.map((language) => h('option', {
          key: language.code, value: language.code, selected: language.code === session.language,
        }, language.name ?? language.code)))) : null,
      faults.length ? h('fieldset', { class: 'faults' }, h('legend', null, 'Faults'),
        faults.filter((f) => f.kind !== 'action').map((f) => fault(f, ui)),
        // The actions side by side under the switches, as a panel's buttons.
        h('div', { class: 'fault-actions' }, faults.filter((f) => f.kind === 'action').map((f) => fault(f, ui)))) : null,
      h('button', { class: 'open-settings', onclick: () => ui.send({ action: 'settings.open', pane: 'accessibility' }) }, 'System Settings…'),
      ui.log.length ? h('ol', { class: 'input-log', 'aria-label': 'Refused input' },
        ui.log.map((entry, index) => h('li', { key: `l${entry.n}` }, `${entry.status}: ${entry.message}`))) : null) : null);
}
