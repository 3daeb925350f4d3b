// Our own small set of symbol glyphs, drawn on a 20 x 20 grid in the
// current text colour. Each entry is a list of shapes: [kind, attributes]
// with kind 'path' (filled), 'line' (stroked path) or 'cut' (a filled path
// punched out of the shapes before it, for the ".fill" glyphs).
import { h } from './dom.js';
// What each symbol means, in words: its accessible name here, and what the
// terminal's status line shows for it (desktop/web/terminal reads the same
// file), so neither ever reads a symbol out by its name.
import symbolNamesTable from './symbol-names.json' with { type: 'json' };

const tray = 'M3 12.5 L3 16.5 Q3 17.5 4 17.5 L16 17.5 Q17 17.5 17 16.5 L17 12.5';
const trayOpening = 'M3 12.5 L7 12.5 Q7.5 14.5 10 14.5 Q12.5 14.5 13 12.5 L17 12.5';
const arrowDown = 'M10 2.5 L10 10.5 M6.8 7.5 L10 10.7 L13.2 7.5';
const circle = 'M10 1.5 A8.5 8.5 0 1 1 9.99 1.5 Z';

const glyphs = {
  'tray.and.arrow.down': [
    ['line', { d: `${tray} ${trayOpening}` }],
    ['line', { d: arrowDown }],
  ],
  'tray.and.arrow.down.fill': [
    ['path', { d: `M3 12.5 L7 12.5 Q7.5 14.5 10 14.5 Q12.5 14.5 13 12.5 L17 12.5 L17 16.5 Q17 17.5 16 17.5 L4 17.5 Q3 17.5 3 16.5 Z` }],
    ['line', { d: arrowDown, 'stroke-width': 2.2 }],
  ],
  'exclamationmark.triangle': [
    ['line', { d: 'M10 2.5 L18 16.5 L2 16.5 Z', 'stroke-linejoin': 'round' }],
    ['line', { d: 'M10 7.5 L10 11.5' }],
    ['path', { d: 'M10 13.2 A1 1 0 1 1 9.99 13.2 Z' }],
  ],
  'arrow.down.circle.fill': [['path', { d: circle }], ['cut', { d: arrowDown.replace('2.5', '5') }]],
  'checkmark.circle.fill': [['path', { d: circle }], ['cut', { d: 'M6 10.2 L8.8 13 L14 7.2' }]],
  'info.circle.fill': [
    ['path', { d: circle }],
    ['cut', { d: 'M10 9 L10 14.5 M10 5.6 L10 5.8' }],
  ],
  'xmark.circle.fill': [['path', { d: circle }], ['cut', { d: 'M7 7 L13 13 M13 7 L7 13' }]],
  hourglass: [
    ['line', { d: 'M5 2.5 L15 2.5 L10 10 L15 17.5 L5 17.5 L10 10 Z', 'stroke-linejoin': 'round' }],
    ['path', { d: 'M7.5 16.5 L12.5 16.5 L10 13 Z' }],
  ],
  'lock.shield': [
    ['line', { d: 'M10 1.5 L17 4 L17 9.5 Q17 15.5 10 18.5 Q3 15.5 3 9.5 L3 4 Z', 'stroke-linejoin': 'round' }],
    ['path', { d: 'M7 9.5 L13 9.5 L13 14 L7 14 Z' }],
    ['line', { d: 'M8.2 9.5 L8.2 8 Q8.2 6.2 10 6.2 Q11.8 6.2 11.8 8 L11.8 9.5' }],
  ],
  'exclamationmark.triangle.fill': [
    ['path', { d: 'M10 2 L18.5 17 L1.5 17 Z' }],
    ['cut', { d: 'M10 7.5 L10 11.5 M10 13.8 L10 14' }],
  ],
  'folder.fill': [['path', { d: 'M2 5 Q2 4 3 4 L8 4 L9.5 5.5 L17 5.5 Q18 5.5 18 6.5 L18 15 Q18 16 17 16 L3 16 Q2 16 2 15 Z' }]],
  'doc.fill': [
    ['path', { d: 'M5 2.5 L12 2.5 L16 6.5 L16 17.5 L5 17.5 Z' }],
    ['cut', { d: 'M12 2.5 L12 6.5 L16 6.5' }],
  ],
  folder: [['path', { d: 'M2 5 Q2 4 3 4 L8 4 L9.5 5.5 L17 5.5 Q18 5.5 18 6.5 L18 15 Q18 16 17 16 L3 16 Q2 16 2 15 Z' }]],
  doc: [
    ['line', { d: 'M5 2.5 L12 2.5 L16 6.5 L16 17.5 L5 17.5 Z M12 2.5 L12 6.5 L16 6.5', 'stroke-linejoin': 'round' }],
  ],
  gearshape: [
    ['line', { d: 'M10 3 L10 5 M10 15 L10 17 M3 10 L5 10 M15 10 L17 10 M5 5 L6.4 6.4 M13.6 13.6 L15 15 M5 15 L6.4 13.6 M13.6 6.4 L15 5' }],
    ['line', { d: 'M10 6.5 A3.5 3.5 0 1 1 9.99 6.5 Z' }],
  ],
  bell: [
    ['line', { d: 'M5 14 L5 9 Q5 4 10 4 Q15 4 15 9 L15 14 L16.5 15.5 L3.5 15.5 Z M8.5 17 Q10 18.5 11.5 17', 'stroke-linejoin': 'round' }],
  ],
  'hand.raised': [
    ['line', { d: 'M6 11 L6 5 M8.7 10 L8.7 3.5 M11.4 10 L11.4 4 M14 11 L14 6 M6 11 Q6 18 11 18 Q14 18 14 13 L14 11', 'stroke-linejoin': 'round' }],
  ],
  power: [['line', { d: 'M10 2.5 L10 9.5 M6 5 A6.5 6.5 0 1 0 14 5' }]],
  // The session's own mark at the far left of the menu bar: a plain filled
  // hexagon, like no application's symbol.
  'hexagon.fill': [['path', { d: 'M10 2 L17 6 L17 14 L10 18 L3 14 L3 6 Z', 'stroke-linejoin': 'round' }]],
};

export const symbolNames = Object.keys(glyphs);

// A symbol's human label; one we have none for is called by its kind.
export function symbolLabel(name) {
  return (Object.hasOwn(symbolNamesTable, name) && symbolNamesTable[name].label) || 'Symbol';
}

// An <svg> for the named symbol at `size` points; an empty box for a name we
// have no glyph for (the title beside it still shows, as the platform does).
// A decorative symbol (beside its own text) stays out of the accessible name.
export function symbol(name, { size = 16, color, title, className, decorative = false } = {}) {
  const shapes = glyphs[name] || [];
  const maskId = `cut-${name.replaceAll('.', '-')}`;
  const cuts = shapes.filter(([kind]) => kind === 'cut');
  const style = color ? { color } : undefined;
  return h(
    'svg',
    {
      class: `symbol ${className || ''}`.trim(),
      viewBox: '0 0 20 20',
      width: size,
      height: size,
      'data-symbol': name,
      style,
      ...(decorative ? { 'aria-hidden': 'true' } : { role: 'img', 'aria-label': title || symbolLabel(name) }),
    },
    cuts.length
      ? h('defs', null, h('mask', { id: maskId }, h('rect', { x: 0, y: 0, width: 20, height: 20, fill: 'white' }),
          cuts.map(([, attributes]) => h('path', { ...attributes, fill: 'none', stroke: 'black', 'stroke-width': 2, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' }))))
      : null,
    h('g', cuts.length ? { mask: `url(#${maskId})` } : null,
      shapes
        .filter(([kind]) => kind !== 'cut')
        .map(([kind, attributes]) =>
          kind === 'path'
            ? h('path', { fill: 'currentColor', ...attributes })
            : h('path', { fill: 'none', stroke: 'currentColor', 'stroke-width': 1.6, 'stroke-linecap': 'round', ...attributes }),
        )),
  );
}
