// The browser edition's goals, measured in one run beside the native build:
//  - the distribution test of the 13 classic functions on 20,000 words at
//    load 0.5 in headless Chromium, against slotwise-cli on the same keys;
//  - the time from loading the page to window.slotwise.ready;
//  - the site's size, compressed;
//  - the longest gap between ticks of a 10 ms timer on the page while a
//    million keys load, the test runs and a table of 16,801,819 slots is made.
// Usage: node benchmarks/web/goals.mjs (after ./scripts/build-web.sh and the
// native build in build/).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, openPage, Site } from '../../web/tests/browser.mjs';
import { Cli, setControl } from '../../web/tests/drive.mjs';

const Classic = ['RS', 'RS (Fast)', 'Universal', 'Universal (Fast)', 'PJW', 'DJB1', 'DJB2', 'Knuth',
  'K&R', 'FNV', 'Super Fast', 'STLPort', 'Simple'];
const Repeats = 7;

function words(count) {
  const out = [];
  for (let i = 0; i < count; i++) out.push(`w${((i * 2654435761) % 4294967296).toString(36)}${i.toString(36)}`);
  return `${out.join('\n')}\n`;
}

const best = (times) => Math.min(...times);
const dir = mkdtempSync(join(tmpdir(), 'slotwise-goals-'));
const small = join(dir, 'words20k.txt');
writeFileSync(small, words(20000));
const large = join(dir, 'words1m.txt');
writeFileSync(large, words(1000000));

// Native: the whole command, as a shell runs it.
const cliArgs = ['distribution', small, '--load-factor', '0.5', ...Classic.flatMap((f) => ['--function', f])];
const cliTimes = [];
for (let i = 0; i < Repeats; i++) {
  const t0 = process.hrtime.bigint();
  execFileSync(Cli, cliArgs, { stdio: ['ignore', 'ignore', 'inherit'] });
  cliTimes.push(Number(process.hrtime.bigint() - t0) / 1e6);
}

const session = await launch();
let report;
try {
  // Ready after load.
  const readyTimes = [];
  for (let i = 0; i < Repeats; i++) {
    const page = await openPage(session);
    readyTimes.push(await page.evaluate(() => window.slotwise.readyAt));
    await page.close();
  }

  const page = await openPage(session);
  // The longest gap between ticks of a 10 ms timer, from now on.
  await page.evaluate(() => {
    window.gaps = { last: performance.now(), longest: 0 };
    setInterval(() => {
      const now = performance.now();
      window.gaps.longest = Math.max(window.gaps.longest, now - window.gaps.last);
      window.gaps.last = now;
    }, 10);
  });
  const longestGap = () => page.evaluate(() => { const g = window.gaps.longest; window.gaps.longest = 0; return g; });
  await longestGap();

  await page.click('#tabDistribution');
  const load = async (path) => {
    const name = path.split('/').at(-1);
    await (await page.$('#keysFile')).uploadFile(path);
    await page.waitForFunction((name) => document.getElementById('keysLoaded').textContent.startsWith(`${name}:`) &&
      document.getElementById('startDistribution').textContent === 'Start', { timeout: 120000 }, name);
  };
  // Start to the end of the run, timed on the page.
  const run = () => page.evaluate(() => new Promise((done) => {
    const button = document.getElementById('startDistribution');
    const t0 = performance.now();
    const watch = new MutationObserver(() => {
      if (button.textContent === 'Start') { watch.disconnect(); done(performance.now() - t0); }
    });
    watch.observe(button, { childList: true, characterData: true, subtree: true });
    button.click();
  }));
  await page.click('#selectAll');
  await setControl(page, 'distMaxLoadFactor', '0.5');
  await load(small);
  const webTimes = [];
  for (let i = 0; i < Repeats; i++) webTimes.push(await run());

  await longestGap();
  await load(large);
  const gapLoading = await longestGap();
  await setControl(page, 'maxKeys', '50000');
  await run();
  const gapRun = await longestGap();
  await page.click('#tabTable');
  await setControl(page, 'initialTableSize', '16801819');
  // The switch of views is the user's, not the create's: its layout is not counted.
  await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
  await longestGap();
  await page.click('#createTable');
  await page.waitForFunction(() => document.getElementById('tableSizeOut').textContent === '16801819', { timeout: 120000 });
  const gapCreate = await longestGap();
  await page.close();

  // The site as a server would send it compressed.
  let compressed = 0;
  let raw = 0;
  for (const name of readdirSync(Site)) {
    const bytes = readFileSync(join(Site, name));
    raw += bytes.length;
    compressed += gzipSync(bytes, { level: 9 }).length;
  }

  const cli = best(cliTimes);
  const web = best(webTimes);
  const ready = best(readyTimes);
  report = [
    `distribution test, 13 classic functions, 20,000 words, load 0.5 (best of ${Repeats}):`,
    `  slotwise-cli ${cli.toFixed(1)} ms, browser ${web.toFixed(1)} ms: ratio ${(web / cli).toFixed(2)} (goal at most 2)`,
    `page ready after load (best of ${Repeats}): ${ready.toFixed(0)} ms (goal within 1000 ms; worst ${Math.max(...readyTimes).toFixed(0)} ms)`,
    `site: ${(raw / 1048576).toFixed(2)} MB, ${(compressed / 1048576).toFixed(2)} MB compressed with gzip -9 (goal under 2 MB)`,
    'longest gap between ticks of a 10 ms timer (goal below 50 ms):',
    `  loading 1,000,000 keys ${gapLoading.toFixed(0)} ms, the test over 50,000 of them ${gapRun.toFixed(0)} ms, creating 16,801,819 slots ${gapCreate.toFixed(0)} ms`,
  ];
} finally {
  await session.close();
  rmSync(dir, { recursive: true, force: true });
}
console.log(report.join('\n'));
