// Reads `drovane-desktop ctl watch` (one state event per line) and keeps one
// terminal line up to date with what Drovane's status item shows and what
// Finder is copying. Lines that are not state events are skipped.
import { createInterface } from 'node:readline';
import { readFileSync } from 'node:fs';

const bundle = process.argv[2] || 'com.drovane.Drovane';

// The page's own table of what each symbol means: the line shows its small
// glyph or word, never the symbol's name.
const symbolNames = JSON.parse(readFileSync(new URL('../page/symbol-names.json', import.meta.url), 'utf8'));

function symbolText(name) {
  return Object.hasOwn(symbolNames, name) ? symbolNames[name].terminal : 'symbol';
}

// The line's parts, most important first: the figures (the status item's
// image and title, Finder's copies) always; the tooltip and the popover
// only while they fit.
function statusItemParts(state) {
  const entry = (state.screens || []).find((s) => s.bundleIdentifier === bundle);
  const item = entry?.screen?.statusItems?.[0];
  if (!entry) return { figures: 'Drovane: not connected' };
  if (!item || item.visible === false) return { figures: 'Drovane: (hidden)' };
  const image = item.image?.symbol ? symbolText(item.image.symbol) : item.image?.drawing ? '▮' : '';
  const title = String(item.title || '').trim();
  const popover = (entry.screen.windows || []).some((w) => w.kind === 'popover' && w.visible);
  return {
    figures: `Drovane: ${[image, title].filter(Boolean).join(' ')}`,
    compact: [image, title].filter(Boolean).join(' '),
    tip: item.toolTip ? ` “${item.toolTip}”` : '',
    popover: popover ? ' (popover open)' : '',
  };
}

// Finder's copies in words, and in figures alone for a narrow terminal.
function finderText(state) {
  const finder = state.finder;
  if (!finder?.running) return { words: 'Finder: not running', compact: 'Finder off' };
  const rows = (finder.operations || []).filter((o) => o.rowShown);
  if (!rows.length) return { words: 'Finder: idle', compact: 'Finder idle' };
  const parts = rows.map((o) => (typeof o.percent === 'number' ? `${Math.round(o.percent)}%` : '…'));
  return {
    words: `Finder: ${rows.length} ${rows.length === 1 ? 'copy' : 'copies'} ${parts.join(' ')}`,
    compact: `Finder ${parts.join(' ')}`,
  };
}

// Characters as a terminal counts them (a code point each).
const length = (text) => [...text].length;

function shortened(text, room) {
  if (room <= 0) return '';
  const characters = [...text];
  return characters.length <= room ? text : `${characters.slice(0, Math.max(0, room - 1)).join('')}…`;
}

// The whole line within `width` columns. The figures always show (cut only
// when they alone are wider than the terminal); the popover note and the
// tooltip show whole or not at all, as a cut tooltip would say something
// else.
export function statusLine(state, width) {
  const drovane = statusItemParts(state);
  const finder = finderText(state);
  const room = Math.max(1, width - 1);
  const compose = (tip, popover) => `${drovane.figures}${tip}${popover}   ${finder.words}`;
  for (const [tip, popover] of [[drovane.tip, drovane.popover], ['', drovane.popover], ['', '']]) {
    const line = compose(tip || '', popover || '');
    if (length(line) <= room) return line;
  }
  // Narrow: the figures alone, without their words.
  return shortened(`${drovane.compact ?? drovane.figures} · ${finder.compact}`, room);
}

const columns = () => process.stdout.columns || Number(process.env.COLUMNS) || 100;

let lastState = null;
let last = '';

function draw() {
  if (!lastState) return;
  const text = statusLine(lastState, columns());
  if (text === last) return;
  last = text;
  process.stdout.write(`\r\x1b[2K${text}`);
}

process.stdout.on('resize', draw);

createInterface({ input: process.stdin }).on('line', (line) => {
  if (!line.startsWith('{"')) return;
  let event;
  try {
    event = JSON.parse(line);
  } catch {
    return;
  }
  if (!event.state) return;
  lastState = event.state;
  draw();
});
