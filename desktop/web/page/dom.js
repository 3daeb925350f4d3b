// A small keyed reconciler: the page describes what it wants as plain
// element descriptions every frame, and only the differences reach the DOM.
// Elements keep their identity (focus, running CSS animations, open selects)
// as long as their key, or their tag at the same place, stays.

const SVG = 'http://www.w3.org/2000/svg';

// h('div', {class: 'a', style: {left: '3px'}, onclick: f, key: 'k'}, children...)
// `oncreate(element)` runs once, when the element is first made.
export function h(tag, props, ...children) {
  return { tag, props: props || {}, children: flatten(children) };
}

function flatten(children, out = []) {
  for (const child of children) {
    if (child === null || child === undefined || child === false) continue;
    if (Array.isArray(child)) flatten(child, out);
    else out.push(typeof child === 'object' ? child : { text: String(child) });
  }
  return out;
}

function keyOf(node, index) {
  if (node.text !== undefined) return `#text:${index}`;
  return node.props.key !== undefined ? `k:${node.props.key}` : `i:${node.tag}:${index}`;
}

function create(node, inSvg) {
  if (node.text !== undefined) return document.createTextNode(node.text);
  const svg = inSvg || node.tag === 'svg';
  const element = svg ? document.createElementNS(SVG, node.tag) : document.createElement(node.tag);
  element.__props = {};
  update(element, node, svg);
  node.props.oncreate?.(element);
  return element;
}

function setProp(element, name, value, previous) {
  if (name === 'key' || name === 'ref' || name === 'oncreate') return;
  if (name === 'style') {
    const before = previous || {};
    const after = value || {};
    for (const property of Object.keys(before)) {
      if (!(property in after)) element.style.removeProperty(property);
    }
    for (const [property, v] of Object.entries(after)) {
      if (before[property] !== v) element.style.setProperty(property, v);
    }
    return;
  }
  if (name.startsWith('on')) {
    // One listener per event name that calls whatever the latest handler is.
    const event = name.slice(2);
    element.__handlers = element.__handlers || {};
    if (!element.__handlers[event]) {
      element.addEventListener(event, (e) => element.__handlers[event]?.(e));
    }
    element.__handlers[event] = value;
    return;
  }
  if (name === 'value' || name === 'checked' || name === 'selected') {
    if (element[name] !== value) element[name] = value;
    return;
  }
  if (value === undefined || value === null || value === false) element.removeAttribute(name);
  else element.setAttribute(name, value === true ? '' : String(value));
}

function update(element, node, inSvg) {
  const previous = element.__props || {};
  for (const name of Object.keys(previous)) {
    if (!(name in node.props)) setProp(element, name, undefined, previous[name]);
  }
  for (const [name, value] of Object.entries(node.props)) {
    if (name === 'style' || previous[name] !== value) setProp(element, name, value, previous[name]);
  }
  element.__props = node.props;
  reconcile(element, node.children, inSvg && node.tag !== 'foreignObject');
  if (node.props.ref) node.props.ref(element);
}

// Makes `parent`'s children match `nodes`.
export function reconcile(parent, nodes, inSvg = parent instanceof SVGElement) {
  const existing = new Map();
  for (const child of Array.from(parent.childNodes)) {
    if (child.__key) existing.set(child.__key, child);
    else parent.removeChild(child);
  }
  let cursor = parent.firstChild;
  nodes.forEach((node, index) => {
    const key = keyOf(node, index);
    let element = existing.get(key);
    if (element) {
      existing.delete(key);
      if (node.text !== undefined) {
        if (element.data !== node.text) element.data = node.text;
      } else {
        update(element, node, inSvg || node.tag === 'svg');
      }
    } else {
      element = create(node, inSvg);
      element.__key = key;
    }
    if (element !== cursor) parent.insertBefore(element, cursor);
    else cursor = cursor.nextSibling;
  });
  for (const element of existing.values()) parent.removeChild(element);
}
