// Browser tests of the desktop session's page. They drive Debian's chromium
// (never a downloaded browser) and keep their screenshots and traces under
// build/web-tests.
import { defineConfig } from '@playwright/test';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');

function chromium() {
  const configured = process.env.DROVANE_CHROMIUM;
  if (configured) return configured;
  for (const candidate of ['/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (existsSync(candidate)) return candidate;
  }
  throw new Error('chromium not found: install Debian\'s chromium (./dev setup) or set DROVANE_CHROMIUM');
}

// Drovane's own end-to-end tests need the application, which the build has
// once its sources are in the tree; from then on they always run.
const hasApplication = existsSync(path.join(root, 'src/app/entry/drovane.cpp'));
if (!hasApplication) {
  console.log('web tests: drovane.test.js not run: this tree has no drovane application (src/app/entry)');
}

const ignored = hasApplication ? [] : ['drovane.test.js'];

export default defineConfig({
  testDir: './cases',
  // The figures are measured alone, once every other test has ended, so
  // the other tests' browsers and sessions do not weigh on them.
  projects: [
    { name: 'behaviour', testIgnore: [...ignored, 'performance.test.js'] },
    { name: 'figures', testMatch: 'performance.test.js', dependencies: ['behaviour'] },
  ],
  outputDir: path.join(root, 'build/web-tests/results'),
  timeout: 60_000,
  expect: { timeout: 10_000 },
  fullyParallel: false,
  workers: 2,
  retries: 0,
  reporter: [['list']],
  use: {
    viewport: { width: 1440, height: 900 },
    trace: 'retain-on-failure',
    launchOptions: {
      executablePath: chromium(),
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    },
  },
});
