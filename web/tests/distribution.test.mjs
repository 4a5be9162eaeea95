// The distribution view against slotwise-cli: the results lines and the
// exports of the same run, Stop, and keys files that hold no keys.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, openPage } from './browser.mjs';
import { Cli, setControl } from './drive.mjs';

let session;
let dir;
before(async () => {
  session = await launch();
  dir = mkdtempSync(join(tmpdir(), 'slotwise-web-'));
});
after(async () => {
  await session?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

// Words of a few letters, some repeated, some with bytes above 127.
function keysFile(name, count) {
  const words = [];
  for (let i = 0; i < count; i++) {
    const n = (i * 7919) % Math.max(1, Math.floor(count * 0.9));
    words.push(`${'abcdefghij'[n % 10]}${n.toString(36)}${i % 97 === 0 ? 'é' : ''}`);
  }
  const path = join(dir, name);
  writeFileSync(path, words.map((w, i) => (i % 5 === 4 ? `${w}\n` : `${w} `)).join(''));
  return path;
}

// The exports with the times each function took blanked: those differ from run to run.
function untimed(text) {
  if (text.startsWith('{')) return text.replace(/"run_seconds": [0-9.e+-]+/g, '"run_seconds": 0');
  const rows = text.split('\n').map((r) => r.split(','));
  const at = rows[0].indexOf('function seconds');
  assert.ok(at >= 0, 'the CSV has a column of the seconds each function took');
  // Fields with commas are quoted: none of these rows has one before that column.
  return rows.map((r, i) => (i > 0 && r.length > at ? [...r.slice(0, at), '', ...r.slice(at + 1)] : r).join(',')).join('\n');
}

async function load(page, path) {
  const input = await page.$('#keysFile');
  await input.uploadFile(path);
  await page.waitForFunction(() => !document.getElementById('keysFile').disabled &&
    document.getElementById('startDistribution').textContent === 'Start', { timeout: 30000 });
  await page.evaluate(() => new Promise((r) => setTimeout(r, 100)));
}

async function tick(page, names) {
  await page.evaluate((names) => {
    for (const box of document.querySelectorAll('#functions input')) box.checked = names.includes(box.dataset.function);
  }, names);
}

async function runAndWait(page) {
  await page.click('#startDistribution');
  await page.waitForFunction(() => document.getElementById('startDistribution').textContent === 'Start', { timeout: 60000 });
  await page.evaluate(() => new Promise((r) => setTimeout(r, 150)));  // the last lines' flush
  return page.$eval('#results', (e) => e.textContent.split('\n'));
}

const Cases = [
  {
    name: 'linear probing, distributions with probe numbers and percentages, against the ideal',
    functions: ['FNV', 'DJB2', 'K&R', 'Super Fast'],
    boxes: ['showDistributions', 'showProbeNumbers', 'includePercentages', 'compareUniform'],
    maxKeys: '1500', load: '0.750', secondary: 'None (Linear probing)',
    cli: ['--max-keys', '1500', '--load-factor', '0.750', '--distributions', '--probe-numbers', '--percentages', '--ideal'],
  },
  {
    name: 'double hashing, plain averages of the distinct keys',
    functions: ['Simple', 'RS', 'Universal (Fast)', 'PJW', 'Knuth', 'STLPort'],
    boxes: ['skipDuplicates'],
    maxKeys: '10000000', load: '0.500', secondary: 'DJB1',
    cli: ['--secondary', 'DJB1', '--skip-duplicates'],
  },
];

for (const c of Cases) {
  test(`distribution view: ${c.name}`, { timeout: 90000 }, async () => {
    const file = keysFile('words.txt', 2000);
    const page = await openPage(session);
    await page.click('#tabDistribution');
    await load(page, file);
    await tick(page, c.functions);
    for (const id of c.boxes) await page.click(`#${id}`);
    await setControl(page, 'maxKeys', c.maxKeys);
    await setControl(page, 'distMaxLoadFactor', c.load);
    await setControl(page, 'distSecondary', c.secondary);
    const lines = await runAndWait(page);

    // Run where the file is, so that the exports name it as the page does.
    const args = ['distribution', 'words.txt', ...c.functions.flatMap((f) => ['--function', f]), ...c.cli];
    const cli = (more = []) => execFileSync(Cli, [...args, ...more], { encoding: 'utf8', cwd: dir });
    const want = cli().replace(/\n$/, '').split('\n');
    assert.deepEqual(lines, want);
    assert.equal(await page.$eval('#error', (e) => e.hidden), true);

    // The exports: what "Save results..." writes, through the script
    // interface and through the buttons' downloads.
    const csv = cli(['--format', 'csv']);
    const json = cli(['--format', 'json']);
    assert.equal(untimed(await page.evaluate(() => window.slotwise.resultsCsv())), untimed(csv));
    assert.equal(untimed(await page.evaluate(() => window.slotwise.resultsJson())), untimed(json));
    const downloads = mkdtempSync(join(dir, 'downloads-'));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const exported = { csv: await page.evaluate(() => window.slotwise.resultsCsv()), json: await page.evaluate(() => window.slotwise.resultsJson()) };
    for (const [button, file_, text] of [['saveResultsCsv', 'results.csv', exported.csv], ['saveResultsJson', 'results.json', exported.json]]) {
      await page.click(`#${button}`);
      const path = join(downloads, file_);
      for (let i = 0; i < 100; i++) {
        try { if (readFileSync(path, 'utf8') === text) break; } catch { /* not yet */ }
        await new Promise((r) => setTimeout(r, 50));
      }
      assert.equal(readFileSync(path, 'utf8'), text, file_);  // exactly what the page's export gave
    }
    // The chart of averages has a bar per function, named as its label says.
    await page.waitForFunction((n) => document.getElementById('chartAverages').getAttribute('aria-label').split('; ').length === n,
      { timeout: 10000 }, c.functions.length);
    const label = await page.$eval('#chartAverages', (e) => e.getAttribute('aria-label'));
    const ticked = await page.$$eval('#functions input:checked', (boxes) => boxes.map((b) => b.dataset.function));
    assert.deepEqual(label.replace(/^[^:]*: /, '').split('; ').map((p) => p.replace(/ [\d.e+-]+$/, '')), ticked);
    assert.equal(ticked.length, c.functions.length);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}

test('distribution view: Stop ends the run early, with the window\'s stopped line and "Done."', { timeout: 120000 }, async () => {
  const file = keysFile('many.txt', 600000);
  const page = await openPage(session);
  await page.click('#tabDistribution');
  await load(page, file);
  await page.click('#selectAll');
  await page.click('#showDistributions');
  await page.click('#startDistribution');
  assert.equal(await page.$eval('#startDistribution', (e) => e.textContent), 'Stop');
  await page.waitForFunction(() => document.getElementById('progress').value > 0, { timeout: 30000 });
  await page.click('#startDistribution');
  await page.waitForFunction(() => document.getElementById('startDistribution').textContent === 'Start', { timeout: 30000 });
  await page.evaluate(() => new Promise((r) => setTimeout(r, 150)));
  const lines = await page.$eval('#results', (e) => e.textContent.split('\n'));
  assert.equal(lines.at(-1), 'Done.');
  assert.ok(lines.some((l) => / \(stopped after \d+ of \d+ keys\)$/.test(l)), lines.join('\n'));
  // Far from all thirteen functions ran.
  assert.ok(lines.filter((l) => /^\s*\S.*: \d/.test(l)).length < 13);
  const csv = await page.evaluate(() => window.slotwise.resultsCsv());
  assert.match(csv, /,true,/);
  await page.close();
});

test('distribution view: an empty or a binary file is refused by name, and the keys loaded before stay', { timeout: 60000 }, async () => {
  const page = await openPage(session);
  await page.click('#tabDistribution');
  const empty = join(dir, 'empty.txt');
  writeFileSync(empty, ' \n\t\n');
  await load(page, empty);
  assert.equal(await page.$eval('#error', (e) => e.textContent), `Unable to read file:\n\nempty.txt\n\nIt holds no keys.`);
  await tick(page, ['FNV']);
  assert.deepEqual(await runAndWait(page), ['No file loaded.']);

  const good = keysFile('good.txt', 100);
  await load(page, good);
  assert.equal(await page.$eval('#error', (e) => e.hidden), true);
  assert.equal(await page.$eval('#keysLoaded', (e) => e.textContent), 'good.txt: 100 keys');

  // A binary file dropped on the page.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13])], 'picture.png'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => !document.getElementById('error').hidden, { timeout: 30000 });
  assert.equal(await page.$eval('#error', (e) => e.textContent),
    'Unable to read file:\n\npicture.png\n\nIt holds NUL bytes: a binary file, not a text file of keys.');
  assert.equal(await page.$eval('#keysLoaded', (e) => e.textContent), 'good.txt: 100 keys');
  // Its keys repeat: the table refuses the first repeated key, as in the window.
  await runAndWait(page);
  assert.equal(await page.$eval('#error', (e) => e.textContent), 'The key already exists.');
  await page.click('#skipDuplicates');
  await page.click('#clearResults');
  const lines = await runAndWait(page);
  assert.equal(lines.at(-1), 'Done.');
  assert.equal(await page.$eval('#error', (e) => e.hidden), true);

  // Settings that cannot give a run name what was wrong.
  await setControl(page, 'maxKeys', 'many');
  await page.click('#startDistribution');
  await page.waitForFunction(() => !document.getElementById('error').hidden, { timeout: 30000 });
  assert.equal(await page.$eval('#error', (e) => e.textContent), "'many' is not a valid integer value");
  await page.close();
});

test('distribution view: a tick changed during a run counts as the run reaches its function, as in the window', { timeout: 120000 }, async () => {
  const file = keysFile('ticks.txt', 400000);
  const page = await openPage(session);
  await page.click('#tabDistribution');
  await load(page, file);
  // In the boxes' order: the first runs long enough to be clicked during.
  const [first, middle, last] = ['PJW', 'Knuth', 'Super Fast'];
  await tick(page, [first, middle]);
  await setControl(page, 'maxKeys', '10000000');
  await setControl(page, 'distMaxLoadFactor', '0.500');
  await page.click('#skipDuplicates');  // the file's keys repeat
  // While the first function runs: the middle one off, the last one on, clicked as a user does.
  await page.evaluate(async (middle, last) => {
    document.getElementById('startDistribution').click();
    const label = document.getElementById('progressLabel');
    while (!/ \(1 of 2\)$/.test(label.textContent)) await new Promise((r) => setTimeout(r, 2));
    for (const name of [middle, last]) document.querySelector(`#functions input[data-function="${name}"]`).click();
  }, middle, last);
  await page.waitForFunction(() => document.getElementById('startDistribution').textContent === 'Start', { timeout: 90000 });
  await page.evaluate(() => new Promise((r) => setTimeout(r, 150)));
  const lines = await page.$eval('#results', (e) => e.textContent.split('\n'));
  assert.ok(!/ \(stopped after /.test(lines.join('\n')), 'the run went to its end');

  const run = (functions) => execFileSync(Cli, ['distribution', 'ticks.txt', ...functions.flatMap((f) => ['--function', f]), '--skip-duplicates'],
    { encoding: 'utf8', cwd: dir }).replace(/\n$/, '').split('\n');
  assert.deepEqual(lines, run([first, last]));
  const measured = JSON.parse(await page.evaluate(() => window.slotwise.resultsJson()));
  assert.deepEqual(measured.runs.at(-1).functions.map((f) => f.name), [first, last]);
  assert.deepEqual(page.problems, []);
  await page.close();
});
