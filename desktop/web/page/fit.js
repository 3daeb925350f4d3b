// One-line texts cut only when they do not fit, where the view says (the
// head, the middle or the tail), measured on the text as drawn: its own
// font, the width its box is given. Runs before each frame is painted over
// every element marked `data-fit` (its whole text in `data-text`); the
// render puts the whole text back first, so a text that fits again shows
// whole, and a cut already measured at that width and font is reused.
const ellipsis = '…';
let context = null;

function measure(font, text) {
  context ??= document.createElement('canvas').getContext('2d');
  context.font = font;
  return context.measureText(text).width;
}

// The text, cut to `width` as `mode` says: the most characters kept (by
// code point, so no character is split) that still fit with the ellipsis.
export function cutToFit(text, width, mode, measureText) {
  if (measureText(text) <= width) return text;
  const characters = Array.from(text);
  const cut = (kept) => {
    if (mode === 'head') return ellipsis + characters.slice(characters.length - kept).join('');
    if (mode === 'middle') {
      const front = Math.ceil(kept / 2);
      return characters.slice(0, front).join('') + ellipsis + characters.slice(characters.length - (kept - front)).join('');
    }
    return characters.slice(0, kept).join('') + ellipsis;
  };
  let low = 0;
  let high = characters.length - 1;
  while (low < high) {
    const kept = Math.ceil((low + high) / 2);
    if (measureText(cut(kept)) <= width) low = kept;
    else high = kept - 1;
  }
  // Spaces at the cut would stand beside the ellipsis as a gap.
  return cut(low).replace(/\s+…/, '…').replace(/…\s+/, '…');
}

// Reads every box first and writes every cut after, so a render costs one
// layout however many texts it cuts.
export function fitTexts(root) {
  const boxes = [];
  for (const element of root.querySelectorAll('[data-fit]')) {
    const width = element.clientWidth;
    if (!width || element.scrollWidth <= width + 0.5) continue;
    const style = getComputedStyle(element);
    const room = width - parseFloat(style.paddingLeft || '0') - parseFloat(style.paddingRight || '0');
    boxes.push({ element, room, font: style.font });
  }
  for (const { element, room, font } of boxes) {
    const text = element.dataset.text ?? '';
    const mode = element.dataset.fit;
    const cached = element.__fit;
    const fitted = cached && cached.text === text && cached.room === room && cached.font === font && cached.mode === mode
      ? cached.fitted
      : cutToFit(text, room, mode, (candidate) => measure(font, candidate));
    element.__fit = { text, room, font, mode, fitted };
    if (element.textContent !== fitted) element.textContent = fitted;
  }
}
