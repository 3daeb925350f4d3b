// Images as the toolkit records them: a named symbol, or a drawing of
// rounded rectangles, circles and arcs in points with the origin at the
// bottom-left (y grows upwards). Template images take the text colour.
import { h } from './dom.js';
import { named } from './names.js';
import { symbol } from './symbols.js';

function paint(color, template) {
  const [r = 0, g = 0, b = 0, a = 1] = Array.isArray(color) ? color : [];
  if (template) return { color: 'currentColor', opacity: a };
  const channel = (v) => Math.round(Math.max(0, Math.min(1, v)) * 255);
  return { color: `rgb(${channel(r)}, ${channel(g)}, ${channel(b)})`, opacity: a };
}

const radians = (degrees) => (degrees * Math.PI) / 180;

// An arc from `from` to `to` degrees (counter-clockwise from the x axis in
// the y-up space); drawn in two halves when it goes all the way round, since
// a single SVG arc cannot.
export function arcPath([cx, cy, r], from, to, clockwise) {
  let sweep = to - from;
  if (clockwise && sweep > 0) sweep -= 360 * Math.ceil(sweep / 360);
  if (!clockwise && sweep < 0) sweep += 360 * Math.ceil(-sweep / 360);
  const point = (degrees) => [cx + r * Math.cos(radians(degrees)), cy + r * Math.sin(radians(degrees))];
  const [x0, y0] = point(from);
  const flag = sweep < 0 ? 0 : 1; // SVG's positive direction is counter-clockwise here (y up)
  const total = Math.abs(sweep);
  if (total >= 360) {
    const [xm, ym] = point(from + sweep / 2);
    return `M ${x0} ${y0} A ${r} ${r} 0 0 ${flag} ${xm} ${ym} A ${r} ${r} 0 0 ${flag} ${x0} ${y0}`;
  }
  const [x1, y1] = point(from + sweep);
  return `M ${x0} ${y0} A ${r} ${r} 0 ${total > 180 ? 1 : 0} ${flag} ${x1} ${y1}`;
}

// The drawing's shapes as SVG, by the key each is written under.
export const shapes = {
  circle: (shape, style) => {
    const [cx, cy, r] = shape.circle;
    return h('circle', { cx, cy, r, ...style });
  },
  arc: (shape, style) => h('path', { d: arcPath(shape.arc, shape.from ?? 0, shape.to ?? 360, !!shape.clockwise), ...style }),
  roundedRect: (shape, style) => {
    const [x, y, width, height] = shape.roundedRect;
    const [rx, ry] = shape.radius || [0, 0];
    return h('rect', { x, y, width, height, rx, ry, ...style });
  },
  polyline: (shape, style) => {
    const points = shape.polyline.filter((p) => Array.isArray(p) && p.length === 2);
    if (!points.length) return null;
    const d = points.map(([x, y], i) => `${i ? 'L' : 'M'} ${x} ${y}`).join(' ') + (shape.closed ? ' Z' : '');
    return h('path', { d, ...style });
  },
};

function shapeNode(shape, style) {
  const name = Object.keys(shapes).find((key) => Array.isArray(shape?.[key]));
  return name ? shapes[name](shape, style) : null;
}

export const lineCaps = { butt: 'butt', round: 'round', square: 'square' };

// A drawing operation is {MODE: SHAPE, "color": ...}: the SVG attributes of
// each paint mode.
export const paintModes = {
  fill: (op, color, opacity) => ({ fill: color, 'fill-opacity': opacity }),
  stroke: (op, color, opacity) => ({
    fill: 'none',
    stroke: color,
    'stroke-opacity': opacity,
    'stroke-width': op.lineWidth ?? 1,
    'stroke-linecap': named(lineCaps, op.lineCap) || lineCaps.butt,
  }),
};

function drawingNode(image) {
  const [width, height] = image.size || [16, 16];
  const operations = (image.drawing || []).map((op) => {
    const mode = Object.keys(paintModes).find((key) => op?.[key]);
    if (!mode) return null;
    const { color, opacity } = paint(op.color, image.template);
    return shapeNode(op[mode], paintModes[mode](op, color, opacity));
  });
  return h(
    'svg',
    { class: 'drawn', width, height, viewBox: `0 0 ${width} ${height}`, 'data-drawn': 'true' },
    // Flip: the drawing's origin is the bottom-left corner.
    h('g', { transform: `translate(0 ${height}) scale(1 -1)` }, operations),
  );
}

export function imageNode(image, options = {}) {
  if (!image) return null;
  if (image.symbol) return symbol(image.symbol, options);
  if (image.drawing) return drawingNode(image);
  return null;
}
