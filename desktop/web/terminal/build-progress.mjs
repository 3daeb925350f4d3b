// Turns a ninja build's output into one progress line: ninja's status lines
// (NINJA_STATUS "[%p %f/%t] ", the share of steps finished) redraw the line
// in place on a terminal, or print every tenth of the way elsewhere; every
// other line (a compiler's error, ninja's FAILED and stop lines) is printed
// whole, so an error is never cut to fit.
// Usage: NINJA_STATUS='[%p %f/%t] ' cmake --build DIR 2>&1 | node build-progress.mjs LABEL
import { createInterface } from 'node:readline';

const label = process.argv[2] || 'building';
const out = process.stderr;
const live = Boolean(out.isTTY);
const status = /^\[\s*(\d+(?:\.\d+)?)%\s+(\d+)\/(\d+)\]\s?(.*)$/;

let shown = false;
let lastTenth = -1;

function clearLine() {
  if (live && shown) out.write('\r\x1b[2K');
  shown = false;
}

function progressLine(percent, done, total, step) {
  const head = `dev: ${label} ${String(Math.round(percent)).padStart(3)}% (${done}/${total})`;
  if (!live) {
    const tenth = Math.floor(percent / 10);
    if (tenth === lastTenth) return;
    lastTenth = tenth;
    out.write(`${head}\n`);
    return;
  }
  const width = (out.columns || 100) - 1;
  const line = step ? `${head} ${step}` : head;
  out.write(`\r\x1b[2K${line.length > width ? `${line.slice(0, width - 1)}…` : line}`);
  shown = true;
}

createInterface({ input: process.stdin }).on('line', (line) => {
  const match = status.exec(line);
  if (match) {
    progressLine(Number(match[1]), Number(match[2]), Number(match[3]), match[4].replace(/^Building CXX object /, ''));
    return;
  }
  if (line === 'ninja: no work to do.') return;
  clearLine();
  out.write(`${line}\n`);
}).on('close', clearLine);
