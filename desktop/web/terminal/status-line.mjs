// Reads `drovane-desktop ctl watch` (one state event per line) and keeps one
// terminal line up to date with what Drovane's status item shows and what
// Finder is copying. Lines that are not state events are skipped.
import { createInterface } from 'node:readline';

const bundle = process.argv[2] || 'com.drovane.Drovane';

function statusItemText(state) {
  const entry = (state.screens || []).find((s) => s.bundleIdentifier === bundle);
  const item = entry?.screen?.statusItems?.[0];
  if (!entry) return 'Drovane: not connected';
  if (!item || item.visible === false) return 'Drovane: (hidden)';
  const image = item.image?.symbol ? `[${item.image.symbol}]` : item.image?.drawing ? '[drawn]' : '';
  const tip = item.toolTip ? ` “${item.toolTip}”` : '';
  const popover = (entry.screen.windows || []).some((w) => w.kind === 'popover' && w.visible) ? ' popover open' : '';
  return `Drovane: ${image}${item.title || ''}${tip}${popover}`;
}

function finderText(state) {
  const finder = state.finder;
  if (!finder?.running) return 'Finder: not running';
  const rows = (finder.operations || []).filter((o) => o.rowShown);
  if (!rows.length) return 'Finder: idle';
  const parts = rows.map((o) => (typeof o.percent === 'number' ? `${Math.round(o.percent)}%` : '…'));
  return `Finder: ${rows.length} ${rows.length === 1 ? 'copy' : 'copies'} ${parts.join(' ')}`;
}

let last = '';
createInterface({ input: process.stdin }).on('line', (line) => {
  if (!line.startsWith('{"')) return;
  let event;
  try {
    event = JSON.parse(line);
  } catch {
    return;
  }
  const state = event.state;
  if (!state) return;
  const text = `${statusItemText(state)}   ${finderText(state)}`;
  if (text === last) return;
  last = text;
  const width = process.stdout.columns || 100;
  process.stdout.write(`\r\x1b[2K${text.slice(0, width - 1)}`);
});
