// Starts a real drovane-desktop session (with its web front end) in a fresh
// home, and scripts it with `drovane-desktop ctl`.
import { spawn, execFile } from 'node:child_process';
import { createInterface } from 'node:readline';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { root, terminate } from './fixture.js';

export function program() {
  return process.env.DROVANE_DESKTOP || path.join(root, 'build/test/desktop/drovane-desktop');
}

export async function startSession(extra = []) {
  // A fixed home name: its Finder window is titled after it, and a random
  // title could match the names the tests look for.
  const scratch = mkdtempSync(path.join(tmpdir(), 'drovane-web-'));
  const home = path.join(scratch, 'Dana');
  mkdirSync(home);
  const child = spawn(program(), ['--home', home, ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const lines = createInterface({ input: child.stdout });
  const found = {};
  await new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`drovane-desktop exited with ${code}: ${stderr}`)));
    lines.on('line', (line) => {
      const [key, ...rest] = line.split('=');
      if (key === 'DROVANE_DESKTOP_SOCKET') found.socket = rest.join('=');
      if (key === 'DROVANE_DESKTOP_URL') found.url = rest.join('=');
      if (found.socket && found.url) resolve();
    });
  });
  const url = new URL(found.url);
  const session = {
    home,
    url: found.url,
    port: Number(url.port),
    token: url.searchParams.get('token'),
    socket: found.socket,
    get log() { return stderr; },
    ctl(...args) {
      return new Promise((resolve, reject) => {
        execFile(program(), ['ctl', '--socket', found.socket, ...args], (error, stdout) => {
          try {
            resolve(JSON.parse(stdout));
          } catch {
            reject(error || new Error(`ctl ${args.join(' ')}: ${stdout}`));
          }
        });
      });
    },
    async state() {
      return (await session.ctl('state')).state;
    },
    async close() {
      await terminate(child);
      rmSync(scratch, { recursive: true, force: true });
    },
  };
  return session;
}
