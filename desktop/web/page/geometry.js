// Points to CSS pixels. The session speaks in points with the origin at the
// bottom-left of the main screen and y growing upwards; the page draws one
// point as one CSS pixel with y growing downwards, inside a desktop box that
// holds every screen.

// The toolkit's own default: one screen of 1512 x 982 points.
export const defaultScreens = [[0, 0, 1512, 982]];

export function desktopLayout(state) {
  const screens = Array.isArray(state?.screens) && state.screens.length ? state.screens : defaultScreens;
  const minX = Math.min(...screens.map(([x]) => x));
  const maxX = Math.max(...screens.map(([x, , w]) => x + w));
  const minY = Math.min(...screens.map(([, y]) => y));
  const maxY = Math.max(...screens.map(([, y, , h]) => y + h));
  const menuBarHeight = Number(state?.menuBarHeight) || 24;
  return {
    screens,
    menuBarHeight,
    width: maxX - minX,
    height: maxY - minY,
    // A frame [x, y, w, h] as CSS left/top/width/height in the desktop box.
    box(frame) {
      const [x, y, w, h] = frame;
      return { left: x - minX, top: maxY - (y + h), width: w, height: h };
    },
    style(frame) {
      const { left, top, width, height } = this.box(frame);
      return { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` };
    },
    // The screen a frame lies on (the one holding its centre), else the main one.
    screenOf(frame) {
      const [x, y, w, h] = frame;
      const cx = x + w / 2;
      const cy = y + h / 2;
      return screens.find(([sx, sy, sw, sh]) => cx >= sx && cx < sx + sw && cy >= sy && cy < sy + sh) || screens[0];
    },
  };
}

export function validFrame(frame) {
  return Array.isArray(frame) && frame.length === 4 && frame.every((v) => typeof v === 'number' && Number.isFinite(v));
}
