// Moving a window by its title bar. While the pointer drags, the page shows
// the window under it (the only place the page draws what the session has
// not said); once dropped, it sends the new bottom-left corner and keeps
// the window there until the session's own frame for it arrives.
const settleAfterReply = 250; // ms: the state follows a reply within ~50

export function titleBarDrag(ui, key, placed, sendOrigin) {
  // A copy: patches update the state's arrays in place, and the window at
  // this place in the list may be another one by the time it is dropped.
  const frame = [...placed];
  return {
    onpointerdown: (event) => {
      if (event.button !== 0 || event.target.closest?.('button')) return;
      event.preventDefault();
      // The document hears the drag: the click that starts it brings the
      // window forward, and the redrawn stack may move its element, which
      // would lose a capture on the title bar.
      const events = window;
      const start = { x: event.clientX, y: event.clientY };
      const drag = { key, from: frame, dx: 0, dy: 0, dropped: false };
      ui.drag = drag;
      const move = (moved) => {
        if (moved.pointerId !== event.pointerId) return;
        drag.dx = moved.clientX - start.x;
        drag.dy = moved.clientY - start.y;
        ui.redraw();
      };
      const end = () => {
        events.removeEventListener('pointermove', move);
        events.removeEventListener('pointerup', end);
        events.removeEventListener('pointercancel', end);
        if (!drag.dx && !drag.dy) {
          if (ui.drag === drag) ui.drag = null;
          return;
        }
        drag.dropped = true;
        // Points grow upwards; the pointer's y grows downwards.
        Promise.resolve(sendOrigin([frame[0] + drag.dx, frame[1] - drag.dy])).finally(() => {
          setTimeout(() => {
            if (ui.drag !== drag) return;
            ui.drag = null;
            ui.redraw();
          }, settleAfterReply);
        });
      };
      events.addEventListener('pointermove', move);
      events.addEventListener('pointerup', end);
      events.addEventListener('pointercancel', end);
    },
  };
}

const sameFrame = (a, b) => a.length === b.length && a.every((value, index) => value === b[index]);

// The frame to draw: the session's, or the dragged one while a drag of this
// window is under way or waits for the session to follow it.
export function shownFrame(ui, key, frame) {
  const drag = ui.drag;
  if (!drag || drag.key !== key) return frame;
  if (drag.dropped && !sameFrame(drag.from, frame)) {
    ui.drag = null;
    return frame;
  }
  return [frame[0] + drag.dx, frame[1] - drag.dy, frame[2], frame[3]];
}
