// The table view against the native page logic: every readout, the error
// texts and every listing line after each operation.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launch, openPage } from './browser.mjs';
import { expected, operate, readouts, Readouts, setControl, visibleRows } from './drive.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

const add = (...keys) => keys.flatMap((k) => [['set', 'key', k], ['op', 'addKey']]);

// Each script walks one kind of table through growth, finds that hit and
// miss, and removals; the last ones provoke the errors.
const Scripts = {
  'linear probing, Pack, growing': [
    ['op', 'createTable'], ...add('apple', 'pear', 'plum', 'fig', 'kiwi'),
    ['set', 'key', 'pear'], ['op', 'findKey'], ['set', 'key', 'grape'], ['op', 'findKey'],
    ['set', 'key', 'pear'], ['op', 'deleteKey'], ['set', 'key', 'fig'], ['op', 'findKey'],
    ['op', 'clearTable'],
  ],
  'double hashing, Mark': [
    ['set', 'initialTableSize', '11'], ['set', 'secondary', 'FNV'], ['set', 'pack', '0'],
    ['set', 'primary', 'DJB2'], ['op', 'createTable'], ...add('a', 'b', 'c', 'aa', 'bb', 'zz', 'q'),
    ['set', 'key', 'b'], ['op', 'deleteKey'], ['set', 'key', 'bb'], ['op', 'findKey'],
    ...add('b'),
  ],
  'quadratic probing and Robin Hood, stepped through': [
    ['set', 'stepThrough', '1'], ['set', 'quadratic', '1'], ['set', 'initialTableSize', '13'],
    ['op', 'createTable'], ...add('k1', 'k2', 'k3', 'k14', 'k27'), ['op', 'stepBack'], ['op', 'stepBack'],
    ['op', 'stepForward'], ['op', 'stepEnd'], ['set', 'quadratic', '0'], ['set', 'robinHood', '1'],
    ['op', 'createTable'], ...add('aa', 'ab', 'ba', 'bb', 'ca', 'cb', 'zz'), ['op', 'stepBack'],
    ['set', 'key', 'ab'], ['op', 'deleteKey'], ['op', 'stepBack'], ['set', 'key', 'cb'], ['op', 'findKey'],
  ],
  'errors': [
    ['set', 'initialTableSize', 'abc'], ['op', 'createTable'],
    ['set', 'initialTableSize', '2'], ['op', 'createTable'],
    ['set', 'initialTableSize', '7'], ['set', 'maxLoadFactor', '0'], ['op', 'createTable'],
    ['set', 'maxLoadFactor', '0.5x'], ['op', 'createTable'],
    ['set', 'maxLoadFactor', '0.750'], ['set', 'growthFactor', '1'], ['op', 'createTable'],
    ['set', 'growthFactor', '2.00'], ['set', 'primary', 'Reflexive'], ['op', 'createTable'],
    ['set', 'key', 'not a number'], ['op', 'addKey'],
    ['set', 'key', '12'], ['op', 'addKey'], ['op', 'addKey'],
  ],
};

for (const [name, script] of Object.entries(Scripts)) {
  test(`table view: ${name}`, { timeout: 60000 }, async () => {
    const want = expected(script);
    const page = await openPage(session);
    let step = 0;
    for (const [verb, a, b] of script) {
      if (verb === 'set') { await setControl(page, a, b); continue; }
      await operate(page, a);
      const w = want[step++];
      if (a.startsWith('step')) assert.equal(await page.$eval('#stepPanel', (e) => e.hidden), false);
      const shown = await readouts(page);
      for (const id of [...Readouts, 'error']) assert.equal(shown[id], w[id] ?? '', `#${id} after ${a} (step ${step})`);
      const lines = await page.evaluate((n) => window.slotwise.lines(0, n), w.lines.length + 5);
      assert.deepEqual(lines, w.lines, `listing after ${a} (step ${step})`);
      for (const [slot, text] of await visibleRows(page)) assert.equal(text, w.lines[slot], `row ${slot} after ${a}`);
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}

test('table view: a table of 16,801,819 slots, down to its last row; one too large for memory', { timeout: 120000 }, async () => {
  const page = await openPage(session);
  await setControl(page, 'initialTableSize', '16801819');
  await operate(page, 'createTable');
  assert.equal(await page.$eval('#tableSizeOut', (e) => e.textContent), '16801819');
  assert.equal(await page.$eval('#error', (e) => e.hidden), true);
  assert.deepEqual(await page.evaluate(() => window.slotwise.lines(16801818, 5)), ['[16801818] *****************']);
  await page.$eval('#listing', (e) => { e.scrollTop = e.scrollHeight; });
  const rows = await visibleRows(page);
  assert.deepEqual(rows.at(-1), [16801818, '[16801818] *****************']);

  // Four billion slots cannot fit in a browser's 4 GB: the table stays as it was.
  await setControl(page, 'initialTableSize', '2147483647');
  await operate(page, 'createTable');
  assert.equal(await page.$eval('#error', (e) => e.textContent), 'Insufficient memory to create table.');
  assert.equal(await page.$eval('#tableSizeOut', (e) => e.textContent), '16801819');
  await page.close();
});

test('table view: clicking a row puts its key in the key box, and the map jumps the listing', { timeout: 60000 }, async () => {
  const page = await openPage(session);
  await setControl(page, 'initialTableSize', '1009');
  await operate(page, 'createTable');
  await setControl(page, 'key', 'zebra');
  await operate(page, 'addKey');
  const slot = Number((await page.$eval('#status', (e) => e.textContent)).match(/at slot (\d+)/)[1]);
  await setControl(page, 'key', 'other');
  await page.$eval('#listing', (e, y) => { e.scrollTop = y; }, 0);
  // The map's middle holds the table's middle slots: a click there scrolls the listing to them.
  const box = await page.$eval('#slotMap', (e) => { const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; });
  await page.mouse.click(...box);
  await page.evaluate(() => window.slotwise.lines(0, 0));
  const rows = await visibleRows(page);
  assert.ok(rows[0][0] > 200 && rows[0][0] < 900, `the listing went to the middle, showing ${rows[0]}`);
  await page.$eval('#listing', (e, y) => { e.scrollTop = y; }, Math.max(0, slot - 2) * 18);
  await visibleRows(page);
  await page.click(`#listing .row[data-slot="${slot}"]`);
  await page.evaluate(() => window.slotwise.lines(0, 0));
  assert.equal(await page.$eval('#key', (e) => e.value), 'zebra');
  await page.close();
});

// The pixels the focus ring changes: the map drawn focused against the same map blurred.
async function focusRing(page) {
  await page.evaluate(() => window.slotwise.lines(0, 0));
  return page.evaluate(async () => {
    const canvas = document.getElementById('slotMap');
    const read = () => canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const focused = read();
    canvas.blur();
    const blurred = read();
    canvas.focus();
    await window.slotwise.lines(0, 0);
    let box = null;
    for (let i = 0; i < focused.length; i += 4) {
      if (focused[i] === blurred[i] && focused[i + 1] === blurred[i + 1] && focused[i + 2] === blurred[i + 2]) continue;
      const x = (i / 4) % canvas.width, y = Math.floor(i / 4 / canvas.width);
      box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
    }
    return box;
  });
}

test('table view: the slot map from the keyboard, as the window\'s: a focus cell moved by the arrows, Home and End, Enter jumps', { timeout: 60000 }, async () => {
  const page = await openPage(session);
  const map = await page.$eval('#slotMap', (e) => ({
    tabIndex: e.tabIndex, role: e.getAttribute('role'), label: e.getAttribute('aria-label'),
    keys: document.getElementById(e.getAttribute('aria-describedby')).textContent,
  }));
  assert.equal(map.tabIndex, 0);
  assert.equal(map.role, 'application');
  assert.match(map.label, /^Slot map/);
  assert.match(map.keys, /Arrow keys .* Home and End .* Enter/);

  await setControl(page, 'initialTableSize', '1009');
  await operate(page, 'createTable');
  await setControl(page, 'key', 'zebra');
  await operate(page, 'addKey');
  // The map is in the Tab order, just before the listing.
  await page.focus('#listing');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'slotMap');

  const focus = async (key) => {
    if (key) await page.keyboard.press(key);
    const ring = await focusRing(page);
    const slot = Number(await page.$eval('#slotMap', (e) => e.dataset.focusSlot));
    const heard = await page.$eval('#slotMapFocus', (e) => e.textContent);
    return { slot, ring, heard };
  };
  const home = await focus('Home');
  assert.equal(home.slot, 0);
  assert.ok(home.ring, 'the focus cell is drawn');
  assert.deepEqual([home.heard], await page.evaluate(() => window.slotwise.lines(0, 1)), 'its tip is announced');

  const right = await focus('ArrowRight');
  assert.equal(right.slot, 1);
  assert.equal(right.ring[1], home.ring[1], 'Right stays on the row');
  assert.ok(right.ring[0] > home.ring[0]);
  const down = await focus('ArrowDown');
  assert.ok(down.slot > 2, `Down goes a row of cells on, to ${down.slot}`);
  assert.equal(down.ring[0], right.ring[0], 'Down keeps the column');
  assert.ok(down.ring[1] > right.ring[1]);
  assert.equal((await focus('ArrowUp')).slot, 1);
  assert.equal((await focus('ArrowLeft')).slot, 0);
  // At the ends the focus stays.
  for (const [key, slot] of [['ArrowLeft', 0], ['ArrowUp', 0], ['End', 1008], ['ArrowRight', 1008], ['ArrowDown', 1008]])
    assert.equal((await focus(key)).slot, slot, `${key} goes to slot ${slot}`);
  // Keys faster than the worker answers: each goes on from the one before.
  for (const key of ['Home', 'ArrowRight', 'ArrowRight', 'ArrowDown']) await page.keyboard.press(key);
  assert.equal((await focus()).slot, 2 + down.slot - right.slot);
  await page.keyboard.press('End');
  const end = await focus();
  assert.deepEqual([end.heard], await page.evaluate(() => window.slotwise.lines(1008, 1)));

  // Enter takes the listing to the focus cell, as a click on it does.
  await page.keyboard.press('Enter');
  await page.evaluate(() => window.slotwise.lines(0, 0));
  await page.evaluate(() => window.slotwise.lines(0, 0));
  assert.ok((await visibleRows(page)).some(([s]) => s === 1008), 'the listing shows the last slot');
  await page.keyboard.press('Home');
  await page.keyboard.press('Enter');
  await page.evaluate(() => window.slotwise.lines(0, 0));
  await page.evaluate(() => window.slotwise.lines(0, 0));
  assert.equal((await visibleRows(page))[0][0], 0);

  // A click moves the focus cell to the cell clicked: the keyboard goes on from there.
  const box = await page.$eval('#slotMap', (e) => { const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; });
  await page.mouse.click(...box);
  const clicked = await focus();
  assert.ok(clicked.slot > 200 && clicked.slot < 900, `the click's cell, slot ${clicked.slot}`);
  assert.equal((await focus('ArrowRight')).slot, clicked.slot + 1);
  assert.deepEqual(page.problems, []);
  await page.close();
});
