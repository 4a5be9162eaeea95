// Driving the page as a user does, and reading back what it shows.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { Root } from './browser.mjs';

export const Readouts = ['keyHash', 'probes', 'aveProbes', 'expansions', 'tableSizeOut', 'itemCount',
  'loadFactor', 'searchCost', 'uniformHit', 'uniformMiss', 'probePath', 'status', 'step'];

const build = process.env.SLOTWISE_BUILD || join(Root, 'build');
export const ExpectedTool = join(build, 'web', 'expected', 'slotwise_web_expected');
export const Cli = join(build, 'app', 'slotwise-cli');

// What the native page logic shows after each operation of Script, a list of
// ['set', name, value] and ['op', name].
export function expected(script) {
  const input = script.map((s) => s.join(' ')).join('\n') + '\n';
  return execFileSync(ExpectedTool, { input, encoding: 'utf8' }).trim().split('\n').map((l) => JSON.parse(l));
}

// The same control set on the page: a typed box, a list by its item's text,
// a radio or a check box.
export async function setControl(page, name, value) {
  await page.evaluate((name, value) => {
    const fire = (e) => e.dispatchEvent(new Event('input', { bubbles: true }));
    if (name === 'pack') {
      const radio = document.getElementById(value === '1' ? 'policyPack' : 'policyMark');
      radio.checked = true;
      fire(radio);
      return;
    }
    const id = { primary: 'primaryHash', secondary: 'secondaryHash', quadratic: 'quadraticProbing' }[name] || name;
    const e = document.getElementById(id);
    if (e.type === 'checkbox') e.checked = value === '1';
    else if (e.tagName === 'SELECT') {
      const i = [...e.options].findIndex((o) => o.text === value);
      if (i < 0) throw new Error(`no item '${value}' in #${id}`);
      e.selectedIndex = i;
    } else e.value = value;
    fire(e);
  }, name, value);
}

// Clicks an operation's button and waits until the page has shown its result.
export async function operate(page, op) {
  await page.click(`#${op}`);
  await page.evaluate(() => window.slotwise.lines(0, 0));
}

export async function readouts(page) {
  return page.evaluate((ids) => {
    const out = {};
    for (const id of ids) out[id] = document.getElementById(id).textContent;
    const error = document.getElementById('error');
    out.error = error.hidden ? '' : error.textContent;
    return out;
  }, Readouts);
}

// The listing rows in view, once they show the lines of the current table.
export async function visibleRows(page) {
  await new Promise((r) => setTimeout(r, 50));
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return page.$$eval('#listing .row[data-slot]', (rows) => rows.map((r) => [Number(r.dataset.slot), r.textContent]));
}
