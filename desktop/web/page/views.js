// Declarative view trees as the toolkit snapshots them, drawn as HTML and
// CSS: stacks as flex boxes, fonts and colours by style, middle truncation,
// progress bars, pickers, toggles and buttons. Every control reports to the
// session by its element id; the session decides what happens.
import { h } from './dom.js';
import { imageNode } from './images.js';
import { symbol } from './symbols.js';
import { playAnimations, changeTransition } from './animations.js';

const fontSizes = {
  largeTitle: 26, title: 22, title2: 17, title3: 15, headline: 13, body: 13,
  callout: 12, subheadline: 11, footnote: 10, caption: 10, caption2: 10,
};
const weights = { ultraLight: 100, thin: 200, light: 300, regular: 400, medium: 500, semibold: 600, bold: 700, heavy: 800, black: 900 };
const namedColors = {
  primary: 'var(--text)', secondary: 'var(--text-secondary)', tertiary: 'var(--text-tertiary)',
  blue: 'var(--blue)', green: 'var(--green)', red: 'var(--red)', orange: 'var(--orange)',
  systemBlue: 'var(--blue)', systemGreen: 'var(--green)', systemRed: 'var(--red)', systemOrange: 'var(--orange)',
  white: '#fff', black: '#000', accent: 'var(--blue)', clear: 'transparent',
};

export function cssColor(color) {
  if (Array.isArray(color)) {
    const [r, g, b, a = 1] = color;
    return `rgba(${Math.round(r * 255)}, ${Math.round(g * 255)}, ${Math.round(b * 255)}, ${a})`;
  }
  if (typeof color === 'string') return namedColors[color] || color.replace(/[^#a-zA-Z0-9(),. %-]/g, '');
  return undefined;
}

function fontStyle(view) {
  const style = {};
  const font = view.font;
  const size = typeof font === 'number' ? font : typeof font === 'object' && font ? font.size : fontSizes[font];
  if (size) style['font-size'] = `${size}px`;
  if (font === 'headline') style['font-weight'] = 600;
  const weight = view.weight || (typeof font === 'object' && font ? font.weight : undefined);
  if (weight) style['font-weight'] = weights[weight] || weight;
  if (view.design === 'rounded' || (typeof font === 'object' && font?.design === 'rounded')) style['font-family'] = 'var(--rounded)';
  return style;
}

function lengthOf(value) {
  return typeof value === 'number' ? `${value}px` : undefined;
}

function paddingStyle(padding) {
  if (padding === undefined || padding === null) return {};
  if (typeof padding === 'number') return { padding: `${padding}px` };
  // [top, leading, bottom, trailing], as the toolkit writes insets.
  if (Array.isArray(padding)) {
    const [top = 0, leading = 0, bottom = 0, trailing = 0] = padding;
    return { padding: `${top}px ${trailing}px ${bottom}px ${leading}px` };
  }
  if (typeof padding === 'object') {
    const { top = 0, leading = 0, bottom = 0, trailing = 0 } = padding;
    return { padding: `${top}px ${trailing}px ${bottom}px ${leading}px` };
  }
  return { padding: '8px' };
}

function frameStyle(frame) {
  if (!frame) return {};
  if (Array.isArray(frame)) return { width: lengthOf(frame[0]), height: lengthOf(frame[1]), 'flex-shrink': 0 };
  const style = {};
  for (const [key, property] of [['width', 'width'], ['height', 'height'], ['minWidth', 'min-width'],
    ['maxWidth', 'max-width'], ['minHeight', 'min-height'], ['maxHeight', 'max-height']]) {
    if (typeof frame[key] === 'number') style[property] = `${frame[key]}px`;
  }
  if (typeof frame.width === 'number' || typeof frame.height === 'number') style['flex-shrink'] = 0;
  return style;
}

const infinite = (value) => value === 'infinity' || value === Infinity;

// Whether a view takes all the width (or height) it is offered, as the
// declarative toolkit's flexible views do: spacers (along their stack's
// direction only), dividers, progress bars, form rows, an infinite maximum
// frame, or a stack holding any of them. `parentAxis` is the direction of
// the stack the view sits in.
function expands(view, axis, parentAxis = axis) {
  if (!view || typeof view !== 'object' || view.hidden) return false;
  const frame = view.frame && !Array.isArray(view.frame) ? view.frame : {};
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
  if (typeof view.cornerRadius === 'number') style['border-radius'] = `${view.cornerRadius}px`;
  if (view.border) {
    const { color, opacity = 1 } = view.border;
    const width = view.border.lineWidth ?? view.border.width ?? 1;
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

const materials = { ultraThin: 'rgba(250, 250, 252, 0.72)', thin: 'rgba(248, 248, 250, 0.82)', regular: 'rgba(246, 246, 248, 0.92)' };

function backgroundStyle(background) {
  if (typeof background === 'string') return { background: cssColor(background) || materials.regular };
  if (!background || typeof background !== 'object') return {};
  const style = { background: background.color ? cssColor(background.color) : materials[background.material] || materials.regular };
  if (background.material) style['backdrop-filter'] = 'blur(18px)';
  if (background.shape === 'capsule') style['border-radius'] = '999px';
  else if (background.shape === 'roundedRectangle') style['border-radius'] = `${background.cornerRadius ?? 8}px`;
  return style;
}

const alignItems = { leading: 'flex-start', center: 'center', trailing: 'flex-end', top: 'flex-start', bottom: 'flex-end', firstTextBaseline: 'baseline' };

// Long texts keep their start and their end: the start shrinks behind an
// ellipsis while the last part stays whole.
function middleTruncated(text) {
  const cut = Math.min(20, Math.max(1, Math.floor(text.length * 0.4)));
  return [
    h('span', { class: 'mid-start' }, text.slice(0, text.length - cut)),
    h('span', { class: 'mid-end' }, text.slice(text.length - cut)),
  ];
}

function textNode(view, context, key) {
  const text = String(view.text ?? view.label ?? '');
  const oneLine = view.lineLimit === 1;
  const classes = ['v-text'];
  if (oneLine) classes.push(view.truncation === 'middle' ? 'one-line mid' : 'one-line');
  if (view.multilineAlignment === 'center' || view.textAlignment === 'center') classes.push('centered');
  return h('span', { key, class: classes.join(' '), style: commonStyle(view, context), title: view.toolTip, 'data-id': view.id },
    oneLine && view.truncation === 'middle' ? middleTruncated(text) : text);
}

function tapAction(view, context) {
  return (event) => {
    event.stopPropagation();
    context.send({ action: 'tap', window: context.window, element: view.id });
  };
}

function buttonContent(view, style) {
  const text = view.label ?? view.text ?? '';
  const size = Number(style['font-size']?.replace('px', '')) * 1.15 || 15;
  return [view.symbol ? symbol(view.symbol, { size, decorative: text !== '' }) : null, text];
}

function buttonNode(view, context, key) {
  const style = commonStyle(view, context);
  const kind = view.style || 'bordered';
  const content = view.children?.length
    ? view.children.map((child, i) => viewNode(child, context, i))
    : buttonContent(view, style);
  const isDefault = view.default || view.keyShortcut === 'return';
  return h('button', {
    key,
    class: `v-button style-${kind}${isDefault ? ' default' : ''}`,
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
  if (view.style === 'segmented') {
    return h('div', { key, class: 'v-picker segmented', style: commonStyle(view, context), 'data-id': view.id },
      view.label ? h('span', { class: 'v-picker-label' }, view.label) : null,
      h('div', { class: 'segments', role: 'radiogroup', 'aria-label': view.label },
        options.map((option, index) => h('button', {
          key: `o${index}`,
          class: `segment${index === selectedIndex ? ' selected' : ''}`,
          role: 'radio',
          'aria-checked': index === selectedIndex ? 'true' : 'false',
          disabled: view.enabled === false,
          onclick: () => choose(index),
        }, option.label))));
  }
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
  if (!frame || typeof frame !== 'object' || Array.isArray(frame)) return undefined;
  const start = direction === 'row' ? 'leading' : 'top';
  const end = direction === 'row' ? 'trailing' : 'bottom';
  if (frame.alignment === start) return 'flex-start';
  if (frame.alignment === end) return 'flex-end';
  return 'center';
}

function stackNode(view, context, key, direction, kind = direction === 'row' ? 'hstack' : 'vstack') {
  const style = commonStyle(view, context);
  style.gap = `${view.spacing ?? 8}px`;
  // Scrolled content starts at the top: centring it would put its start
  // out of reach.
  const placement = kind === 'scroll' ? 'flex-start' : mainAxisPlacement(view.frame, direction);
  if (placement) style['justify-content'] = placement;
  const align = alignItems[view.alignment] || (direction === 'row' ? 'center' : 'center');
  style['align-items'] = align;
  const tappable = view.tappable || view.onTap;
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

function viewElement(view, context, key) {
  switch (view.type) {
    case 'vstack':
      return stackNode(view, context, key, 'column');
    case 'hstack':
      return stackNode(view, context, key, 'row');
    case 'scroll':
      // A column that shows what its frame allows and scrolls the rest.
      return stackNode(view, context, key, 'column', 'scroll');
    case 'text':
      return textNode(view, context, key);
    case 'image':
      return h('span', { key, class: 'v-image', style: commonStyle(view, context), title: view.toolTip, 'data-id': view.id },
        view.symbol ? symbol(view.symbol, { size: Number(fontStyle(view)['font-size']?.replace('px', '')) * 1.15 || 16, title: view.toolTip })
          : imageNode(view.image));
    case 'button':
      return buttonNode(view, context, key);
    case 'toggle':
      return toggleNode(view, context, key);
    case 'picker':
      return pickerNode(view, context, key);
    case 'progress':
      return progressNode(view, context, key);
    case 'divider':
      return h('hr', { key, class: 'v-divider' });
    case 'spacer':
      return h('span', { key, class: 'v-spacer', style: frameStyle(view.frame) });
    case 'form':
      return h('div', { key, class: 'v-form', style: commonStyle(view, context), 'data-id': view.id }, children(view, context));
    case 'section':
      return h('section', { key, class: 'v-section', style: commonStyle(view, context) },
        view.header ? h('h3', { class: 'v-section-header' }, view.header) : null,
        h('div', { class: 'v-section-body' }, children(view, context)));
    case 'link':
      return h('button', { key, class: 'v-link', 'data-id': view.id, onclick: view.id ? tapAction(view, context) : undefined }, view.label ?? view.text ?? '');
    default:
      // An element type this page does not know yet: show its children.
      return h('div', { key, class: 'v-unknown', 'data-type': String(view.type) }, children(view, context));
  }
}
