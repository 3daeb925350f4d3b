// Starts drovane-web-fixture (the web server over scripted states) and talks
// to it: publish a whole state, wait for the inputs the page sends.
import { spawn } from 'node:child_process';
import http from 'node:http';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../../../..');
export const artifacts = path.join(root, 'build/web-tests');

// Ends a child process of a test and waits until it has exited.
export async function terminate(child) {
  if (child.exitCode !== null) return;
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await exited;
}

// Opens a session's address as a browser would and returns what an admitted
// page sends: the session's cookie and the page's own secret (from the
// fragment the answer redirects to), as headers for raw requests.
export function admit(port, token) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: `/?token=${token}` }, (response) => {
      response.resume();
      const cookie = (response.headers['set-cookie'] || [''])[0].split(';')[0];
      const secret = new URL(response.headers.location || '/', `http://127.0.0.1:${port}`).hash.replace(/^#page=/, '');
      resolve({ Cookie: cookie, 'X-Drovane-Page': secret });
    }).on('error', reject);
  });
}

function fixtureProgram() {
  return process.env.DROVANE_WEB_FIXTURE || path.join(root, 'build/test/desktop/web/drovane-web-fixture');
}

// The optimised build, where one is given, for the figures: the sanitised
// test build is several times slower at serialising a change.
export function measuredFixtureProgram() {
  return process.env.DROVANE_WEB_FIXTURE_OPTIMISED || fixtureProgram();
}

export async function startFixture(initialState, { program = fixtureProgram(), args = [] } = {}) {
  const child = spawn(program, args, { stdio: ['pipe', 'pipe', 'pipe'] });
  const lines = createInterface({ input: child.stdout });
  const inputs = [];
  const published = [];
  const waiters = [];
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });

  const started = new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`fixture exited with ${code}: ${stderr}`)));
    lines.on('line', (line) => {
      const message = JSON.parse(line);
      if (message.url) resolve(message);
      if (message.input) inputs.push(message.input);
      if (message.published) published.push(message);
      for (const waiter of [...waiters]) waiter();
    });
  });
  const { url, port } = await started;

  const fixture = {
    url,
    port,
    origin: `http://127.0.0.1:${port}`,
    token: new URL(url).searchParams.get('token'),
    inputs,
    published,
    get log() { return stderr; },
    publish(state) {
      const count = published.length;
      child.stdin.write(`${JSON.stringify({ publish: state })}\n`);
      return fixture.until(() => published.length > count).then(() => published[published.length - 1]);
    },
    until(condition, timeout = 10_000) {
      return new Promise((resolve, reject) => {
        if (condition()) return resolve();
        const timer = setTimeout(() => {
          waiters.splice(waiters.indexOf(check), 1);
          reject(new Error(`timed out; inputs so far: ${JSON.stringify(inputs)}`));
        }, timeout);
        const check = () => {
          if (!condition()) return;
          clearTimeout(timer);
          waiters.splice(waiters.indexOf(check), 1);
          resolve();
        };
        waiters.push(check);
      });
    },
    // The next input matching `fields` (a subset of its keys), sent after
    // `since` inputs had arrived.
    async input(fields, since = 0) {
      const matches = (input) => Object.entries(fields).every(([k, v]) => JSON.stringify(input[k]) === JSON.stringify(v));
      await fixture.until(() => inputs.slice(since).some(matches));
      return inputs.slice(since).find(matches);
    },
    // Ends the server at once, as a session that is killed.
    kill() {
      return terminate(child);
    },
    close() {
      child.stdin.end();
      return new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once('exit', resolve);
        setTimeout(() => child.kill('SIGTERM'), 3000);
      });
    },
  };
  if (initialState) await fixture.publish(initialState);
  return fixture;
}
