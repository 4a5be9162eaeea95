// The reader's colour scheme: in a dark one the listing's and the map's inks
// are the window's for the page's grounds (the native palette logic through
// slotwise_web_expected), every text reads at 4.5:1, the charts stand out;
// a change of scheme recolours the open page, and light is as it always was.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, openPage } from './browser.mjs';
import { expected, operate, setControl, visibleRows } from './drive.mjs';

let session;
let dir;
before(async () => {
  session = await launch();
  dir = mkdtempSync(join(tmpdir(), 'slotwise-scheme-'));
});
after(async () => {
  await session?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

// Anagrams share Simple's hash: their probe counts run from 1 to 6, so every
// ink shows; one removed under Mark leaves a deleted slot on the map.
const Script = [
  ['set', 'initialTableSize', '101'], ['set', 'maxLoadFactor', '0.950'], ['set', 'pack', '0'], ['op', 'createTable'],
  ...['abc', 'cab', 'bca', 'acb', 'bac', 'cba', 'a', 'b', 'zz'].flatMap((k) => [['set', 'key', k], ['op', 'addKey']]),
  ['set', 'key', 'zz'], ['op', 'deleteKey'],
];

const Light = ['rgb(0, 0, 0)', 'rgb(0, 0, 255)', 'rgb(255, 0, 0)', 'rgb(128, 128, 128)'];

const rgb = (text) => text.match(/\d+/g).slice(0, 3).map(Number);
function contrast(a, b) {
  const lum = (c) => {
    const [r, g, bl] = rgb(c).map((v) => { const s = v / 255; return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4; });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

async function scheme(page, value) {
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value }]);
  await page.waitForFunction((v) => document.documentElement.dataset.scheme === v, { timeout: 10000 }, value);
  await page.evaluate(() => window.slotwise.lines(0, 0));
}

// The table of the script, with the line of 'abc' selected.
async function buildTable(page) {
  for (const [verb, a, b] of Script) {
    if (verb === 'set') await setControl(page, a, b);
    else await operate(page, a);
  }
  await page.$eval('#listing', (e) => { e.scrollTop = 80 * 18; });
  const abc = (await visibleRows(page)).find(([, text]) => /^\[\s*\d+\]\s+abc \(/.test(text));
  await page.click(`#listing .row[data-slot="${abc[0]}"]`);
  await page.evaluate(() => window.slotwise.lines(0, 0));
}

// The listing's rows in view: ink class, colour and the ground they stand on.
async function rowColours(page) {
  await visibleRows(page);
  return page.$$eval('#listing .row[data-slot]', (rows) => rows.map((r) => {
    const own = getComputedStyle(r);
    const ground = own.backgroundColor === 'rgba(0, 0, 0, 0)' ? getComputedStyle(r.closest('#listing')).backgroundColor : own.backgroundColor;
    return { ink: [...r.classList].find((c) => /^(ink\d|selected)$/.test(c)), colour: own.color, ground };
  }));
}

// What the native page logic picks for the page's grounds, on the page's map.
async function yardstick(page) {
  const g = await page.evaluate(() => {
    const listing = document.getElementById('listing');
    const probe = document.createElement('div');
    probe.className = 'row selected';
    listing.querySelector('.rows').append(probe);
    const highlight = getComputedStyle(probe).backgroundColor;
    probe.remove();
    const map = document.getElementById('slotMap');
    return { ground: getComputedStyle(listing).backgroundColor, text: getComputedStyle(listing).color, highlight, width: map.width, height: map.height };
  });
  return expected([['set', 'mapWidth', String(g.width)], ['set', 'mapHeight', String(g.height)], ...Script,
    ['set', 'ground', g.ground], ['set', 'text', g.text], ['set', 'highlight', g.highlight], ['op', 'inks']]).at(-1);
}

const mapPixels = (page) => page.$eval('#slotMap', (c) => Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data));

// Each cell's inside (clear of the frame and the path's marks) in the cell's colour.
async function expectMapCells(page, cells, what) {
  const wrong = await page.$eval('#slotMap', (c, cells) => {
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    for (const [x, y, w, h, colour] of cells) {
      const inset = w >= 8 && h >= 8 ? 3 : 0;
      for (let py = y + inset; py < y + h - inset; py++)
        for (let px = x + inset; px < x + w - inset; px++) {
          const i = (py * c.width + px) * 4;
          const seen = `rgb(${data[i]}, ${data[i + 1]}, ${data[i + 2]})`;
          if (seen !== colour || data[i + 3] !== 255) return `pixel ${px},${py} is ${seen}, its cell's colour ${colour}`;
        }
    }
    return null;
  }, cells);
  assert.equal(wrong, null, what);
}

// Light keeps its colours of old, readable or not; dark ones must read.
function expectRows(rows, inks, what, { readable = true } = {}) {
  const seen = new Set(rows.map((r) => r.ink));
  for (const ink of ['ink1', 'ink2', 'ink3', 'ink4', 'selected']) assert.ok(seen.has(ink), `${what}: a row in ${ink} is in view`);
  for (const r of rows) {
    const want = r.ink === 'selected' ? inks.selected : inks.probes[Number(r.ink.slice(3)) - 1];
    assert.equal(r.colour, want, `${what}: a row in ${r.ink}`);
    if (readable) assert.ok(contrast(r.colour, r.ground) >= 4.5, `${what}: ${r.colour} on ${r.ground} reads at ${contrast(r.colour, r.ground).toFixed(2)}:1`);
  }
}

test('dark scheme: the listing\'s and the map\'s inks are the window\'s for the page\'s dark grounds, each readable', { timeout: 60000 }, async () => {
  const page = await openPage(session, { scheme: 'dark' });
  assert.equal(await page.evaluate(() => document.documentElement.dataset.scheme), 'dark', 'dark from the start');
  await buildTable(page);
  const inks = await yardstick(page);
  assert.equal(inks.dark, true, 'the style sheet gives the page dark grounds and light text');
  expectRows(await rowColours(page), inks, 'dark');
  const root = await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--path-ink').trim());
  assert.equal(root, inks.path, 'the probe path\'s mark');
  await expectMapCells(page, inks.cells, 'the dark map');
  // Not merely the light map: its occupied cells are light on the dark ground.
  const light = expected([['set', 'mapWidth', String(await page.$eval('#slotMap', (c) => c.width))],
    ['set', 'mapHeight', String(await page.$eval('#slotMap', (c) => c.height))], ...Script, ['op', 'inks']]).at(-1);
  assert.ok(light.cells.filter((c, i) => c[4] !== inks.cells[i][4]).length > 10, 'the dark map\'s colours differ from the light one\'s');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('a change of scheme recolours the open page; back in light, the listing and the map are as before', { timeout: 60000 }, async () => {
  const page = await openPage(session, { scheme: 'light' });
  await buildTable(page);
  const lightRows = await rowColours(page);
  const lightMap = await mapPixels(page);
  // The listing's colours of old, and the map as the native page logic draws it.
  expectRows(lightRows, { probes: Light, selected: 'rgb(255, 255, 255)' }, 'light', { readable: false });
  await expectMapCells(page, (await yardstick(page)).cells, 'the light map');

  await scheme(page, 'dark');
  const inks = await yardstick(page);
  expectRows(await rowColours(page), inks, 'after the change to dark');
  await expectMapCells(page, inks.cells, 'the map after the change to dark');

  await scheme(page, 'light');
  assert.deepEqual(await rowColours(page), lightRows, 'the rows back in light');
  assert.ok((await mapPixels(page)).every((v, i) => v === lightMap[i]), 'the map back in light, pixel for pixel');
  assert.equal(await page.evaluate(() => performance.getEntriesByType('navigation').length), 1, 'no reload');
  assert.deepEqual(page.problems, []);
  await page.close();
});

// Elements with text of their own, shown and enabled: their colour against
// the first opaque ground behind them.
const textContrasts = (page) => page.evaluate(() => {
  const ground = (e) => {
    for (let at = e; at; at = at.parentElement) {
      const bg = getComputedStyle(at).backgroundColor;
      if (!/rgba\(.*, 0\)$/.test(bg) && bg !== 'transparent') return bg;
    }
    return getComputedStyle(document.documentElement).backgroundColor;
  };
  const out = [];
  for (const e of document.querySelectorAll('body *')) {
    if (e.closest('[hidden]') || e.closest('.visuallyHidden') || e.disabled || e.closest('label')?.querySelector(':disabled')) continue;
    if (e.getClientRects().length === 0 || ['SCRIPT', 'STYLE', 'OPTION', 'DATALIST', 'CANVAS'].includes(e.tagName)) continue;
    const own = [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim()) ||
      (['INPUT', 'SELECT', 'BUTTON'].includes(e.tagName) && e.type !== 'checkbox' && e.type !== 'radio');
    if (own) out.push({ what: e.id || `${e.tagName.toLowerCase()}.${e.className}`, colour: getComputedStyle(e).color, ground: ground(e) });
  }
  return out;
});

function expectReadable(texts, what) {
  assert.ok(texts.length > 20, `${what}: texts found`);
  for (const t of texts)
    assert.ok(contrast(t.colour, t.ground) >= 4.5, `${what}: ${t.what} ${t.colour} on ${t.ground} reads at ${contrast(t.colour, t.ground).toFixed(2)}:1`);
}

// Colours of the canvas that fill rectangles (the bars), by their pixel counts.
const filledColours = (page, id) => page.$eval(`#${id}`, (c) => {
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const seen = new Map();
  for (let i = 0; i < data.length; i += 4) {
    if (data[i + 3] !== 255) continue;
    const key = `rgb(${data[i]}, ${data[i + 1]}, ${data[i + 2]})`;
    const x = (i / 4) % c.width, y = Math.floor(i / 4 / c.width);
    const s = seen.get(key) || { n: 0, x0: x, x1: x, y0: y, y1: y };
    Object.assign(s, { n: s.n + 1, x0: Math.min(s.x0, x), x1: Math.max(s.x1, x), y0: Math.min(s.y0, y), y1: Math.max(s.y1, y) });
    seen.set(key, s);
  }
  return [...seen].filter(([, s]) => s.n >= 100 && s.n >= 0.8 * (s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1)).map(([k, s]) => [k, s.n]);
});

test('dark scheme: every text reads at 4.5:1 in both views, the error box\'s too; the charts\' bars and labels stand out', { timeout: 90000 }, async () => {
  const page = await openPage(session, { scheme: 'dark' });
  assert.equal(await page.evaluate(() => document.documentElement.dataset.scheme), 'dark', 'dark from the start');
  await buildTable(page);
  await setControl(page, 'initialTableSize', 'abc');
  await operate(page, 'createTable');
  assert.equal(await page.$eval('#error', (e) => e.hidden), false);
  const table = await textContrasts(page);
  assert.ok(table.some((t) => t.what === 'error'), 'the error box is among them');
  expectReadable(table, 'table view');

  await page.click('#tabDistribution');
  const words = Array.from({ length: 2000 }, (_, i) => `w${(i * 7919) % 10007}`).join('\n');
  writeFileSync(join(dir, 'keys.txt'), words);
  await (await page.$('#keysFile')).uploadFile(join(dir, 'keys.txt'));
  await page.waitForFunction(() => /2,000 keys/.test(document.getElementById('keysLoaded').textContent), { timeout: 30000 });
  await page.click('#selectAll');
  await page.click('#startDistribution');
  await page.waitForFunction(() => document.getElementById('startDistribution').textContent === 'Start' &&
    /Done/.test(document.getElementById('results').textContent), { timeout: 60000 });
  await new Promise((r) => setTimeout(r, 600));  // the charts draw a moment after the last function
  expectReadable(await textContrasts(page), 'distribution view');

  const figure = await page.$eval('.charts figure', (e) => getComputedStyle(e).backgroundColor);
  const bars = await filledColours(page, 'chartAverages');
  assert.ok(bars.length >= 13, `a bar for each of the 13 functions: ${JSON.stringify(bars)}`);
  for (const [colour] of bars) assert.ok(contrast(colour, figure) >= 3, `a bar in ${colour} on ${figure} stands out at ${contrast(colour, figure).toFixed(2)}:1`);
  // The labels are drawn in the page's text ink, not in Chart.js's grey.
  const ink = await page.$eval('#results', (e) => getComputedStyle(e).color);
  const labelPixels = await page.$eval('#chartProbeCounts', (c, ink) => {
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4) if (`rgb(${data[i]}, ${data[i + 1]}, ${data[i + 2]})` === ink && data[i + 3] === 255) n++;
    return n;
  }, ink);
  assert.ok(labelPixels > 50, `pixels of the labels in ${ink}: ${labelPixels}`);
  assert.deepEqual(page.problems, []);
  await page.close();
});
