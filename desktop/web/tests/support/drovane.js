// Starts the drovane application in a session, as a first launch: its own
// runtime folder (so it is the one instance of its user), configuration and
// state under the session's home.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, statSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { root, terminate } from './fixture.js';

function findExecutable(folder, depth = 0) {
  if (depth > 4 || !existsSync(folder)) return null;
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isFile() && entry.name === 'drovane' && (statSync(full).mode & 0o100)) return full;
    if (entry.isDirectory() && entry.name !== 'CMakeFiles') {
      const found = findExecutable(full, depth + 1);
      if (found) return found;
    }
  }
  return null;
}

export function drovaneProgram() {
  return process.env.DROVANE_APP || findExecutable(path.join(root, 'build/test'));
}

export async function startDrovane(session) {
  const program = drovaneProgram();
  if (!program) throw new Error('no drovane executable in build/test: build it first (./dev test builds it)');
  const runtime = mkdtempSync(path.join(tmpdir(), 'drovane-web-runtime-'));
  const child = spawn(program, [], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, DROVANE_DESKTOP_SOCKET: session.socket, XDG_RUNTIME_DIR: runtime,
      XDG_CONFIG_HOME: path.join(runtime, 'config'), XDG_STATE_HOME: path.join(runtime, 'state') },
  });
  let log = '';
  child.stdout.on('data', (chunk) => { log += chunk; });
  child.stderr.on('data', (chunk) => { log += chunk; });
  return {
    get log() { return log; },
    async close() {
      await terminate(child);
      rmSync(runtime, { recursive: true, force: true });
    },
  };
}
