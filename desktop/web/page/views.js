// Declarative view trees as the toolkit snapshots them, drawn as HTML and
// CSS: stacks as flex boxes, fonts and colours by style, middle truncation,
// progress bars, pickers, toggles and buttons. Every control reports to the
// session by its element id; the session decides what happens.
import { h } from './dom.js';
import { named } from './names.js';
import { symbol } from './symbols.js';
import { playAnimations, changeTransition } from './animations.js';

// The toolkit's names, each table keyed exactly by the names it writes
// (vocabulary.js checks them against the toolkit's own tables).

// Text styles: point size, and the weight a style has of its own.
export const textStyles = {
  body: [13], largeTitle: [26], title: [22], title2: [17], title3: [15], headline: [13, 600],
  callout: [12], subheadline: [11], footnote: [10], caption: [10], caption2: [10],
};
export const fontWeights = { regular: 400, medium: 500, semibold: 600, bold: 700 };
export const fontDesigns = { standard: undefined, rounded: 'var(--rounded)' };
// Semantic colours, in this page's appearance.
export const colors = {
  primary: 'var(--text)', secondary: 'var(--text-secondary)', systemBlue: 'var(--blue)',
  systemGreen: 'var(--green)', white: '#fff', black: '#000', clear: 'transparent',
};

export function cssColor(color) {
  return named(colors, color);
}

// "font" is a text style's name or a point size; "weight" and "design" sit
// beside it.
function fontStyle(view) {
  const style = {};
  const [size, ownWeight] = typeof view.font === 'number' ? [view.font] : named(textStyles, view.font) || [];
  if (size) style['font-size'] = `${size}px`;
  const weight = named(fontWeights, view.weight) ?? ownWeight;
  if (weight) style['font-weight'] = weight;
  const family = named(fontDesigns, view.design);
  if (family) style['font-family'] = family;
  return style;
}

// A number for every edge, or [top, leading, bottom, trailing].
function paddingStyle(padding) {
  if (typeof padding === 'number') return { padding: `${padding}px` };
  if (Array.isArray(padding)) {
    const [top = 0, leading = 0, bottom = 0, trailing = 0] = padding;
    return { padding: `${top}px ${trailing}px ${bottom}px ${leading}px` };
  }
  return {};
}

function frameStyle(frame) {
  if (!frame || typeof frame !== 'object') return {};
  const style = {};
  for (const [key, property] of [['width', 'width'], ['height', 'height'], ['minWidth', 'min-width'],
    ['maxWidth', 'max-width'], ['minHeight', 'min-height'], ['maxHeight', 'max-height']]) {
    if (typeof frame[key] === 'number') style[property] = `${frame[key]}px`;
  }
  if (typeof frame.width === 'number' || typeof frame.height === 'number') style['flex-shrink'] = 0;
  return style;
}

const infinite = (value) => value === 'infinity';

// Whether a view takes all the width (or height) it is offered, as the
// declarative toolkit's flexible views do: spacers (along their stack's
// direction only), dividers, progress bars, form rows, an infinite maximum
// frame, or a stack holding any of them. `parentAxis` is the direction of
// the stack the view sits in.
function expands(view, axis, parentAxis = axis) {
  if (!view || typeof view !== 'object' || view.hidden) return false;
  const frame = view.frame && typeof view.frame === 'object' ? view.frame : {};
  if (typeof frame[axis === 'row' ? 'width' : 'height'] === 'number') return false;
  if (infinite(frame[axis === 'row' ? 'maxWidth' : 'maxHeight'])) return true;
  if (axis === 'row' && ['divider', 'progress', 'form', 'section', 'toggle', 'picker'].includes(view.type)) return true;
  if (view.type === 'spacer') return axis === parentAxis;
  const ownAxis = view.type === 'hstack' ? 'row' : 'column';
  return ['vstack', 'hstack', 'form', 'section', 'scroll'].includes(view.type) && (view.children || []).some((child) => expands(child, axis, ownAxis));
}

// How a view sits in its parent stack (`axis` is the parent's direction):
// flexible along the stack's direction, stretched across it.
function placementStyle(view, axis) {
  if (!axis) return {};
  const style = {};
  const across = axis === 'row' ? 'column' : 'row';
  if (view.type !== 'spacer' && expands(view, axis)) style.flex = '1 1 0';
  if (view.type !== 'spacer' && expands(view, across)) style['align-self'] = 'stretch';
  return style;
}

function commonStyle(view, context) {
  const style = { ...paddingStyle(view.padding), ...frameStyle(view.frame), ...placementStyle(view, context?.axis), ...fontStyle(view) };
  if (view.color) style.color = cssColor(view.color);
  if (typeof view.opacity === 'number') style.opacity = view.opacity;
  if (view.background) Object.assign(style, backgroundStyle(view.background));
  if (view.border) {
    const { color, opacity = 1 } = view.border;
    const width = view.border.lineWidth ?? 1;
    style['box-shadow'] = `inset 0 0 0 ${width}px ${withOpacity(cssColor(color) || 'currentColor', opacity)}`;
    if (typeof view.border.cornerRadius === 'number') style['border-radius'] = `${view.border.cornerRadius}px`;
  }
  if (view.textAlignment === 'center') style['text-align'] = 'center';
  return style;
}

function withOpacity(color, opacity) {
  if (opacity >= 1) return color;
  return `color-mix(in srgb, ${color} ${Math.round(opacity * 100)}%, transparent)`;
}

export const materials = { regular: 'rgba(246, 246, 248, 0.92)', thin: 'rgba(248, 248, 250, 0.82)', ultraThin: 'rgba(250, 250, 252, 0.72)' };
// The corner radius of each background shape.
export const backgroundShapes = {
  rectangle: () => undefined,
  roundedRectangle: (background) => `${background.cornerRadius ?? 0}px`,
  capsule: () => '999px',
};

function backgroundStyle(background) {
  if (typeof background !== 'object') return {};
  const style = { background: background.color ? cssColor(background.color) : named(materials, background.material) || materials.regular };
  if (background.material) style['backdrop-filter'] = 'blur(18px)';
  const radius = named(backgroundShapes, background.shape)?.(background);
  if (radius) style['border-radius'] = radius;
  return style;
}

// Stack and frame alignments as flex positions.
export const alignments = { center: 'center', leading: 'flex-start', trailing: 'flex-end', top: 'flex-start', bottom: 'flex-end' };
// How a one-line text is cut when it does not fit (fit.js): the name the
// toolkit writes, and the place of the ellipsis.
export const truncations = { tail: 'tail', head: 'head', middle: 'middle' };
export const buttonStyles = {
  standard: 'style-standard', borderless: 'style-borderless', bordered: 'style-bordered',
  borderedProminent: 'style-borderedProminent', link: 'style-link',
};
export const controlSizes = { regular: '', small: ' small' };

function textNode(view, context, key) {
  const text = String(view.text ?? '');
  const oneLine = view.lineLimit === 1;
  const classes = ['v-text'];
  if (oneLine) classes.push('one-line');
  if (view.textAlignment === 'center') classes.push('centered');
  // A one-line text is cut after layout, measured as drawn, only when it
  // does not fit.
  const mode = named(truncations, view.truncation) || truncations.tail;
  const fit = oneLine ? { 'data-fit': mode, 'data-text': text } : {};
  return h('span', { key, class: classes.join(' '), style: commonStyle(view, context), title: view.toolTip, 'data-id': view.id, ...fit },
    text);
}

function tapAction(view, context) {
  return (event) => {
    event.stopPropagation();
    context.send({ action: 'tap', window: context.window, element: view.id });
  };
}

function buttonContent(view, style) {
  const text = view.label ?? '';
  const size = Number(style['font-size']?.replace('px', '')) * 1.15 || 15;
  return [view.symbol ? symbol(view.symbol, { size, decorative: text !== '' }) : null, text];
}

function buttonNode(view, context, key) {
  const style = commonStyle(view, context);
  const kind = named(buttonStyles, view.style) || buttonStyles.standard;
  const content = view.children?.length
    ? view.children.map((child, i) => viewNode(child, context, i))
    : buttonContent(view, style);
  const isDefault = view.keyShortcut === 'return';
  const size = named(controlSizes, view.controlSize) ?? '';
  return h('button', {
    key,
    class: `v-button ${kind}${size}${isDefault ? ' default' : ''}`,
    style,
    disabled: view.enabled === false,
    title: view.toolTip,
    'aria-label': view.toolTip || undefined,
    'data-id': view.id,
    onclick: view.id ? tapAction(view, context) : undefined,
  }, content);
}

function toggleNode(view, context, key) {
  const on = !!view.on;
  return h('label', { key, class: 'v-toggle', style: commonStyle(view, context), title: view.toolTip, 'data-id': view.id },
    h('span', { class: 'v-toggle-label' }, view.label ?? ''),
    h('button', {
      class: `switch${on ? ' on' : ''}`,
      role: 'switch',
      'aria-checked': on ? 'true' : 'false',
      'aria-label': view.label,
      disabled: view.enabled === false,
      onclick: (event) => {
        event.preventDefault();
        context.send({ action: 'toggle', window: context.window, element: view.id, on: !on });
      },
    }, h('span', { class: 'knob' })));
}

function pickerNode(view, context, key) {
  const options = Array.isArray(view.options) ? view.options : [];
  const selectedIndex = options.findIndex((option) => JSON.stringify(option.value) === JSON.stringify(view.selected));
  const choose = (index) => context.send({ action: 'choose', window: context.window, element: view.id, value: options[index]?.value });
  return h('label', { key, class: 'v-picker', style: commonStyle(view, context), 'data-id': view.id },
    h('span', { class: 'v-picker-label' }, view.label ?? ''),
    h('select', {
      'aria-label': view.label,
      disabled: view.enabled === false,
      value: String(selectedIndex),
      onchange: (event) => choose(Number(event.target.value)),
    }, options.map((option, index) => h('option', { key: `o${index}`, value: String(index), selected: index === selectedIndex }, option.label))));
}

function progressNode(view, context, key) {
  const determinate = typeof view.fraction === 'number' && Number.isFinite(view.fraction);
  const fraction = determinate ? Math.max(0, Math.min(1, view.fraction)) : 0;
  return h('div', {
    key,
    class: `v-progress${determinate ? '' : ' indeterminate'}`,
    style: commonStyle(view, context),
    role: 'progressbar',
    'aria-valuemin': 0,
    'aria-valuemax': 1,
    'aria-valuenow': determinate ? fraction : undefined,
    'data-id': view.id,
  }, h('div', { class: 'fill', style: determinate ? { width: `${(fraction * 100).toFixed(2)}%` } : {} }));
}

// A stack in a frame larger than its content sits where the frame's
// alignment puts it along the stack's direction (the centre unless told), as
// the declarative toolkit places content in a frame.
function mainAxisPlacement(frame, direction) {
  if (!frame || typeof frame !== 'object') return undefined;
  const along = direction === 'row' ? ['leading', 'trailing'] : ['top', 'bottom'];
  return along.includes(frame.alignment) ? alignments[frame.alignment] : alignments.center;
}

function stackNode(view, context, key, direction, kind = direction === 'row' ? 'hstack' : 'vstack') {
  const style = commonStyle(view, context);
  style.gap = `${view.spacing ?? 8}px`;
  // Scrolled content starts at the top: centring it would put its start
  // out of reach.
  const placement = kind === 'scroll' ? 'flex-start' : mainAxisPlacement(view.frame, direction);
  if (placement) style['justify-content'] = placement;
  style['align-items'] = named(alignments, view.alignment) || alignments.center;
  const tappable = view.tappable;
  return h('div', {
    key,
    class: `v-${kind}${tappable ? ' tappable' : ''}`,
    style,
    title: view.toolTip,
    'data-id': view.id,
    onclick: tappable && view.id ? tapAction(view, context) : undefined,
  }, children(view, context));
}

function children(view, context) {
  const axis = view.type === 'hstack' ? 'row' : 'column';
  const inner = context.axis === axis ? context : { ...context, axis };
  return (view.children || []).map((child, index) => viewNode(child, inner, child?.key ?? child?.id ?? `c${index}`));
}

export function viewNode(view, context, key) {
  if (!view || typeof view !== 'object' || view.hidden) return null;
  const node = viewElement(view, context, key);
  if (!node?.props) return node;
  if (Array.isArray(view.animations) && view.animations.length) {
    const tracks = view.animations;
    node.props.oncreate = (element) => playAnimations(element, tracks);
  }
  decorate(node, view, context);
  return node;
}

const finite = (value) => typeof value === 'number' && Number.isFinite(value);

// What the toolkit draws around an element without laying it out: an offset
// (points, y up), how changes move it, and a backdrop behind its content.
function decorate(node, view, context) {
  if (view.offset === undefined && view.changes === undefined && view.backdrop === undefined) return;
  const style = { ...(node.props.style || {}) };
  if (Array.isArray(view.offset) && finite(view.offset[0]) && finite(view.offset[1])) {
    style.translate = `${view.offset[0]}px ${-view.offset[1]}px`;
  }
  const transition = changeTransition(view.changes);
  if (transition) style.transition = transition;
  node.props.style = style;
  if (view.backdrop && typeof view.backdrop === 'object') {
    const behind = viewNode(view.backdrop, { ...context, axis: undefined }, 'backdrop-view');
    if (behind) {
      node.props.class = `${node.props.class || ''} has-backdrop`.trim();
      node.children = [h('div', { key: 'backdrop', class: 'v-backdrop', 'aria-hidden': 'true' }, behind), ...node.children];
    }
  }
}

// How each element type is drawn.
export const viewTypes = {
  vstack: (view, context, key) => stackNode(view, context, key, 'column'),
  hstack: (view, context, key) => stackNode(view, context, key, 'row'),
  // A column that shows what its frame allows and scrolls the rest.
  scroll: (view, context, key) => stackNode(view, context, key, 'column', 'scroll'),
  text: textNode,
  image: (view, context, key) => h('span', { key, class: 'v-image', style: commonStyle(view, context), title: view.toolTip, 'data-id': view.id },
    view.symbol ? symbol(view.symbol, { size: Number(fontStyle(view)['font-size']?.replace('px', '')) * 1.15 || 16, title: view.toolTip }) : null),
  button: buttonNode,
  toggle: toggleNode,
  picker: pickerNode,
  progress: progressNode,
  divider: (view, context, key) => h('hr', { key, class: 'v-divider' }),
  spacer: (view, context, key) => h('span', { key, class: 'v-spacer', style: frameStyle(view.frame) }),
  form: (view, context, key) => h('div', { key, class: 'v-form', style: commonStyle(view, context), 'data-id': view.id }, children(view, context)),
  section: (view, context, key) => h('section', { key, class: 'v-section', style: commonStyle(view, context) },
    view.header ? h('h3', { class: 'v-section-header' }, view.header) : null,
    h('div', { class: 'v-section-body' }, children(view, context))),
};

function viewElement(view, context, key) {
  const draw = named(viewTypes, view.type);
  // An element type this page does not know: show its children.
  if (!draw) return h('div', { key, class: 'v-unknown', 'data-type': String(view.type) }, children(view, context));
  return draw(view, context, key);
}
