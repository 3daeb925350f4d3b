// Figures of the page's connection, measured in a real browser and printed
// for the report (no timed assertions: a loaded machine must not fail them).
import { test, expect } from '@playwright/test';
import { writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { root, startFixture, measuredFixtureProgram, artifacts } from '../support/fixture.js';
import * as scene from '../support/scenes.js';
import * as product from '../support/product.js';

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

function rows(count, tick) {
  return Array.from({ length: count }, (_, i) => product.copyTransfer(
    `Holiday clip ${i + 1}.mov`, Math.round(Math.min(0.99, 0.02 + tick * 0.01 + i * 0.004) * 1e4) / 1e4));
}

test('a 20-row popover: latency from send to render, bytes per progress tick, and no polling when idle', async ({ page }) => {
  const program = measuredFixtureProgram();
  const fixture = await startFixture(scene.desktop(), { program });
  try {
    // The page keeps its figures only when asked to.
    await page.addInitScript(() => { window.drovaneMeasure = true; });
    await page.goto(fixture.url);
    await expect(page.locator('.status-item')).toHaveCount(1);
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));

    // Ticks at the session's own pace (it sends at most every 50 ms), with
    // no request from the page meanwhile. Each tick is sent once the page has
    // drawn the one before: the page draws a burst of changes in one frame,
    // and a loaded machine that holds its frames back would otherwise bunch
    // the ticks into fewer renders than ticks.
    const ticks = 60;
    // Drovane's own popover over 20 copies, at each tick of their progress.
    const screens = product.menuBarScreens({ transfers: rows(20, 0), ticks: Array.from({ length: ticks - 1 }, (_, i) => rows(20, i + 1)), open: true });
    expect(screens).toHaveLength(ticks);
    for (let tick = 0; tick < ticks; tick += 1) {
      const { published } = await fixture.publish(scene.desktop({ app: screens[tick] }));
      await page.waitForFunction((revision) => window.drovaneMetrics.revision >= revision, published, { polling: 'raf' });
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await expect(page.locator('body')).toHaveAttribute('data-revision', String(fixture.published.at(-1).published));
    await expect(page.locator('.tk-window.kind-popover .v-progress')).toHaveCount(20);
    const metrics = await page.evaluate(() => window.drovaneMetrics);
    // The first tick opens the popover; the rest are progress ticks.
    const tickBytes = fixture.published.slice(-ticks + 1).map((p) => p.bytes);
    const latencies = metrics.latencies.slice(2);
    const arrivals = metrics.arrivals.slice(1);
    const figures = {
      fixture: path.relative(root, program),
      latencyP50Ms: percentile(latencies, 50),
      latencyP95Ms: percentile(latencies, 95),
      latencySamples: latencies.length,
      arrivalP50Ms: percentile(arrivals, 50),
      arrivalP95Ms: percentile(arrivals, 95),
      renderP50Ms: percentile(metrics.renderTimes.slice(2), 50),
      renderP95Ms: percentile(metrics.renderTimes.slice(2), 95),
      bytesPerTickMean: tickBytes.reduce((a, b) => a + b, 0) / tickBytes.length,
      bytesPerTickMax: Math.max(...tickBytes),
      wholeStateBytes: metrics.frames.find((f) => f.kind === 'state').bytes,
    };

    // Idle: nothing changes for three seconds, and the page asks for nothing.
    requests.length = 0;
    await page.waitForTimeout(3000);
    figures.idleRequests = requests.length;
    expect(requests).toEqual([]);
    // The compact patches keep a 20-row progress tick small.
    expect(figures.bytesPerTickMax).toBeLessThan(2048);
    expect(metrics.renders).toBeGreaterThanOrEqual(ticks);

    mkdirSync(artifacts, { recursive: true });
    writeFileSync(path.join(artifacts, 'figures.json'), `${JSON.stringify(figures, null, 2)}\n`);
    console.log(`page figures: ${JSON.stringify(figures)}`);
  } finally {
    await fixture.close();
  }
});
