// The page: its two views wired to the two workers that hold the module.
// Every text the page shows about a table or a run comes from the module.

import { createListing } from './listing.js';
import { createSlotMap } from './slotmap.js';
import { createCharts, SeriesColours } from './charts.js';

const $ = (id) => document.getElementById(id);

// A worker with calls that return promises, and events for what it sends unasked.
function startWorker(role, onEvent) {
  const worker = new Worker('worker.js');
  const waiting = new Map();
  let next = 1;
  worker.onmessage = ({ data }) => {
    if (data.event) { onEvent(data); return; }
    const call = waiting.get(data.id);
    waiting.delete(data.id);
    if (data.error !== undefined) call.reject(new Error(data.error));
    else call.resolve(data.result);
  };
  const call = (op, args = {}) => new Promise((resolve, reject) => {
    const id = next++;
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, op, args });
  });
  return { call, started: call('start', { role }) };
}

// --- Errors ------------------------------------------------------------------

function showError(text) {
  const box = $('error');
  box.textContent = text;
  box.hidden = !text;
}

// --- Views -------------------------------------------------------------------

function setUpTabs() {
  const tabs = [$('tabTable'), $('tabDistribution')];
  const choose = (tab) => {
    for (const t of tabs) {
      const on = t === tab;
      t.setAttribute('aria-selected', String(on));
      t.tabIndex = on ? 0 : -1;
      $(t.getAttribute('aria-controls')).hidden = !on;
    }
    tab.focus();
    window.dispatchEvent(new Event('resize'));
  };
  tabs.forEach((tab, i) => {
    tab.addEventListener('click', () => choose(tab));
    tab.addEventListener('keydown', (e) => {
      if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
        e.preventDefault();
        choose(tabs[(i + (e.key === 'ArrowRight' ? 1 : tabs.length - 1)) % tabs.length]);
      }
    });
  });
}

function fillSelect(select, names, chosen) {
  for (const name of names) select.add(new Option(name, name));
  select.selectedIndex = Math.max(0, names.indexOf(chosen));
}

// --- The table view ------------------------------------------------------------

function setUpTable(worker, start) {
  fillSelect($('primaryHash'), start.names.primary, 'Simple');
  fillSelect($('secondaryHash'), start.names.secondary, 'None (Linear probing)');

  let busy = 0;  // calls in flight: the operations wait their turn
  let queue = Promise.resolve();
  const map = createSlotMap($('slotMap'), {
    tip: (x, y) => worker.call('mapTip', { x, y }),
    click: (x, y) => operate('clickMap', [x, y]),
    focus: (slot, key) => worker.call('mapFocus', { slot, key }),
    slotAt: (x, y) => worker.call('mapSlotAt', { x, y }),
  }, $('slotMapFocus'));
  const listing = createListing($('listing'), {
    rows: (first, count, frameLast) =>
      worker.call('rows', { first, count, frameLast, probeSlots: map.probeSlots() }),
    shown: (reply) => map.frame(reply.frame, reply.marks),
    click: (line) => operate('clickLine', [line]),
    tip: (line) => worker.call('lineTip', { line }),
  });

  const inputs = () => ({
    initialTableSize: $('initialTableSize').value,
    maxLoadFactor: $('maxLoadFactor').value,
    growthFactor: $('growthFactor').value,
    primary: $('primaryHash').selectedIndex,
    secondary: $('secondaryHash').selectedIndex,
    pack: $('policyPack').checked,
    quadratic: $('quadraticProbing').checked,
    robinHood: $('robinHood').checked,
    stepThrough: $('stepThrough').checked,
    highlightKey: $('highlightKey').checked,
    animateProbes: $('animateProbes').checked,
    key: $('key').value,
    mapWidth: map.width(),
    mapHeight: map.height(),
  });

  const show = (s) => {
    for (const id of ['probes', 'aveProbes', 'expansions', 'tableSizeOut', 'itemCount', 'loadFactor',
      'searchCost', 'uniformHit', 'uniformMiss', 'keyHash', 'probePath', 'status', 'settingsNote'])
      $(id).textContent = s[id];
    $('expectations').title = s.idealTip;
    if ($('key').value !== s.key) $('key').value = s.key;
    $('loadBar').max = Math.max(1, s.loadMaximum);
    $('loadBar').value = s.loadPosition;
    for (const id of ['key', 'addKey', 'findKey', 'clearTable']) $(id).disabled = !s.settingsEnabled;
    $('deleteKey').disabled = !s.deletion || !s.settingsEnabled;
    if (s.error) showError(s.error);
    map.setProbeSlots(s.probeSlots);
    if (s.pixels) map.draw(s.pixels);
    listing.update(s.lineCount, s.listingReset, s.scrollTo);
    if (s.animation.length > 0) listing.animate(s.animation);
    showStep(s.step);
    if (s.play) play();
  };

  // "Step through": the step's sentence, its line of pseudocode, the path so
  // far framed in the listing.
  const code = $('pseudocode');
  const showStep = (step) => {
    $('stepPanel').hidden = !$('stepThrough').checked;
    $('step').textContent = step.caption;
    const lines = step.code.join('\n');
    if (code.dataset.lines !== lines) {
      code.dataset.lines = lines;
      code.replaceChildren(...step.code.map((text) => { const li = document.createElement('li'); li.textContent = text; return li; }));
    }
    [...code.children].forEach((li, i) => {
      if (i + 1 === step.line) { li.setAttribute('aria-current', 'step'); li.scrollIntoView({ block: 'nearest' }); }
      else li.removeAttribute('aria-current');
    });
    $('stepBack').disabled = !step.canBack;
    $('stepForward').disabled = !step.canForward;
    $('stepEnd').disabled = !step.canForward;
    if (step.caption) {
      listing.frame(step.path);
      if (step.slot !== null) listing.update(listing.count(), false, step.slot);
    } else listing.frame([]);
  };
  // "Animate probes" with "Step through": every recorded step in turn.
  let playing = null;
  const play = () => {
    clearTimeout(playing);
    let next = 0;
    const stepOn = async () => {
      const s = await operate('goToStep', [next++]);
      if (s && s.step.canForward) playing = setTimeout(stepOn, 400);
    };
    playing = setTimeout(stepOn, 0);
  };

  // One operation at a time, in the order asked.
  function operate(call, args = []) {
    // The controls as they are now: a key typed after a click is the next one's.
    const typed = inputs();
    const run = async () => {
      busy++;
      if (call !== 'keyChanged' && call !== 'settingsChanged') {
        showError('');
        listing.stopAnimation();
      }
      if (call !== 'goToStep') clearTimeout(playing);
      try {
        const shown = await worker.call('operate', { inputs: { ...typed, mapWidth: map.width(), mapHeight: map.height() }, call, args });
        show(shown);
        return shown;
      } catch (e) {
        showError(String(e.message || e));
      } finally {
        busy--;
      }
    };
    queue = queue.then(run, run);
    return queue;
  }

  const buttons = { createTable: 'createTable', clearTable: 'clearTable', addKey: 'addKey', findKey: 'findKey', deleteKey: 'deleteKey',
    stepBack: 'stepBack', stepForward: 'stepForward', stepEnd: 'stepEnd' };
  for (const [id, call] of Object.entries(buttons)) $(id).addEventListener('click', () => operate(call));
  $('key').addEventListener('input', () => operate('keyChanged'));
  $('key').addEventListener('keydown', (e) => { if (e.key === 'Enter') operate('addKey'); });
  $('stepThrough').addEventListener('change', () => { $('stepPanel').hidden = !$('stepThrough').checked; });
  for (const id of ['initialTableSize', 'maxLoadFactor', 'growthFactor', 'primaryHash', 'secondaryHash', 'policyMark', 'policyPack',
    'quadraticProbing', 'robinHood'])
    $(id).addEventListener('input', () => operate('settingsChanged'));
  map.onResize(() => operate('bandChanged'));

  // New inks for new grounds, in turn with the operations: the map's pixels
  // and the error box only; the listing's rows follow the root's inks.
  const recolour = (grounds) => {
    const run = async () => {
      try {
        const { shown, inks } = await worker.call('colours', { inputs: inputs(), grounds, series: SeriesColours });
        if (shown.error) showError(shown.error);
        if (shown.pixels) map.draw(shown.pixels);
        map.setPathInk(inks.mapPath);
        return inks;
      } catch (e) {
        showError(String(e.message || e));
        return null;
      }
    };
    queue = queue.then(run, run);
    return queue;
  };

  // A long build's note comes while the worker is busy with it.
  const busyNote = $('busy');
  const setBusy = (text) => {
    busyNote.textContent = text;
    busyNote.hidden = !text;
    document.body.classList.toggle('working', Boolean(text));
  };
  show(start.shown);
  operate('settingsChanged');
  return { setBusy, recolour, lines: (first, count) => worker.call('lines', { first, count }), idle: () => queue };
}

// --- The distribution view -------------------------------------------------------

function setUpDistribution(worker, start) {
  const list = $('functions');
  start.names.tested.forEach((name, i) => {
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.dataset.function = name;
    box.id = `function${i}`;
    label.append(box, ` ${name}`);
    list.append(label);
  });
  fillSelect($('distSecondary'), start.names.secondary, 'None (Linear probing)');
  const boxes = () => [...list.querySelectorAll('input[type=checkbox]')];
  $('selectAll').addEventListener('click', () => { boxes().forEach((b) => { b.checked = true; }); });
  $('clearAll').addEventListener('click', () => { boxes().forEach((b) => { b.checked = false; }); });

  const results = $('results');
  const charts = createCharts($('chartProbeCounts'), $('chartAverages'));
  const memory = start.memory;
  const stopFlag = () => new Uint8Array(memory.buffer, start.stopAddress, 1);
  const progressWords = () => new DataView(memory.buffer, start.progressAddress, 32);
  let running = null;  // the label of the work going on

  // The four boxes and the function ticks are the run's own atomics, written
  // straight into shared memory, so a change during a run counts from the
  // next key or, for a tick, as the run reaches that function, as in the window.
  const controlIds = ['showDistributions', 'showProbeNumbers', 'includePercentages', 'compareUniform'];
  const store = (address, on) => Atomics.store(new Uint8Array(memory.buffer, address, 1), 0, on ? 1 : 0);
  const writeTicks = () => boxes().forEach((b, i) => store(start.tickAddresses[i], b.checked));
  const writeControls = () => {
    controlIds.forEach((id, i) => store(start.controlAddresses[i], $(id).checked));
    writeTicks();
  };
  for (const id of controlIds) $(id).addEventListener('change', writeControls);
  list.addEventListener('change', writeTicks);
  for (const id of ['selectAll', 'clearAll']) $(id).addEventListener('click', writeTicks);
  const distributions = () => {
    const on = $('showDistributions').checked;
    $('showProbeNumbers').disabled = !on;
    $('includePercentages').disabled = !on;
  };
  $('showDistributions').addEventListener('change', distributions);

  let pending = [];
  let shownLines = 0;
  const flush = () => {
    if (pending.length === 0) return;
    const atEnd = results.scrollTop + results.clientHeight >= results.scrollHeight - 4;
    // Counted, not read back from the text: an empty first line leaves no text.
    results.append(document.createTextNode((shownLines > 0 ? '\n' : '') + pending.join('\n')));
    shownLines += pending.length;
    pending = [];
    if (atEnd) results.scrollTop = results.scrollHeight;
  };
  const onEvent = (data) => {
    if (data.event === 'line') pending.push(data.line);
    else if (data.event === 'record') charts.add(JSON.parse(data.json));
  };

  // The progress, read from the run's shared memory on a timer, as the
  // window's progress bar reads it.
  const progress = $('progress');
  const label = $('progressLabel');
  const tick = () => {
    flush();
    if (!running) return;
    const w = progressWords();
    const done = Number(w.getBigUint64(0, true));
    const total = Number(w.getBigUint64(8, true));
    const step = w.getInt32(16, true);
    const steps = w.getInt32(20, true);
    progress.max = Math.max(1, total);
    progress.value = Math.min(done, progress.max);
    label.textContent = steps > 0 ? `${running} (${step} of ${steps})` : running;
  };
  setInterval(tick, 50);

  const start_ = $('startDistribution');
  const setRunning = (what) => {
    running = what;
    start_.textContent = what ? 'Stop' : 'Start';
    $('keysFile').disabled = Boolean(what);
    if (!what) { progress.value = 0; label.textContent = 'Progress'; }
  };
  const stop = () => Atomics.store(stopFlag(), 0, 1);

  start_.addEventListener('click', async () => {
    if (running) { stop(); return; }
    showError('');
    setRunning('Distribution test');
    // Written here, not sent: a tick changed before the worker starts still counts.
    writeControls();
    charts.beginRun();
    try {
      const message = await worker.call('run', {
        maxKeys: $('maxKeys').value,
        maxLoadFactor: $('distMaxLoadFactor').value,
        secondary: $('distSecondary').selectedIndex,
        skipDuplicates: $('skipDuplicates').checked,
      });
      if (message) showError(message);
    } catch (e) {
      showError(String(e.message || e));
    } finally {
      setRunning(null);
      tick();
    }
  });

  const load = async (file) => {
    if (!file || running) return;
    showError('');
    setRunning('Loading keys:');
    try {
      const { message, keys } = await worker.call('loadKeys', { file });
      if (message) showError(message);
      else $('keysLoaded').textContent = `${file.name}: ${keys.toLocaleString('en-US')} keys`;
    } catch (e) {
      showError(String(e.message || e));
    } finally {
      setRunning(null);
    }
  };
  $('keysFile').addEventListener('change', () => load($('keysFile').files[0]));
  document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dropping'); });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dropping');
    const file = e.dataTransfer.files[0];
    if (file) load(file);
  });

  const save = async (format) => {
    const text = await worker.call(format);
    const blob = new Blob([text], { type: format === 'csv' ? 'text/csv' : 'application/json' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = `results.${format}`;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  };
  $('saveResultsCsv').addEventListener('click', () => save('csv'));
  $('saveResultsJson').addEventListener('click', () => save('json'));
  $('clearResults').addEventListener('click', () => {
    results.textContent = '';
    shownLines = 0;
    charts.clear();
    worker.call('clearResults');
  });

  return {
    onEvent,
    setChartInks: (inks) => charts.setInks(inks),
    csv: () => worker.call('csv'),
    json: () => worker.call('json'),
    running: () => running !== null,
  };
}

// --- The reader's colour scheme ------------------------------------------------------

// A colour of the style sheet as the browser computes it, for an element of
// ClassName in Parent.
function computed(parent, className, property) {
  const probe = document.createElement('div');
  probe.className = className;
  parent.append(probe);
  const value = getComputedStyle(probe)[property];
  probe.remove();
  return value;
}

// The style sheet gives the page's grounds for the scheme; the module gives
// the listing's, the map's and the charts' inks on them, as it does for the
// window's palette. Followed while the page is open.
function followScheme(table, distribution) {
  const apply = async () => {
    const listing = getComputedStyle($('listing'));
    const inks = await table.recolour({
      listing: listing.backgroundColor,
      text: listing.color,
      highlight: computed($('listing').querySelector('.rows'), 'row selected', 'backgroundColor'),
      map: getComputedStyle($('slotMap')).backgroundColor,
      chart: getComputedStyle(document.querySelector('.charts figure')).backgroundColor,
    });
    if (!inks) return;
    const root = document.documentElement;
    inks.probes.forEach((ink, i) => root.style.setProperty(`--probe-ink-${i + 1}`, ink));
    root.style.setProperty('--selected-ink', inks.selected);
    root.style.setProperty('--path-ink', inks.path);
    distribution.setChartInks(inks.charts);
    root.dataset.scheme = inks.dark ? 'dark' : 'light';
  };
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', apply);
  return apply();
}

// --- Start-up --------------------------------------------------------------------

async function main() {
  setUpTabs();
  window.slotwise = { ready: false };
  if (!window.crossOriginIsolated) {
    $('loading').textContent = '';
    showError('This page needs a cross-origin isolated context to share memory with its workers: ' +
      'serve it with the headers "Cross-Origin-Opener-Policy: same-origin" and ' +
      '"Cross-Origin-Embedder-Policy: require-corp", or over HTTPS or from localhost, where it adds them itself.');
    return;
  }
  let table = null;
  const tableWorker = startWorker('table', (data) => { if (data.event === 'busy' && table) table.setBusy(data.text); });
  let distribution = null;
  let forward = () => {};
  const distributionWorker = startWorker('distribution', (data) => forward(data));
  const [tableStart, distributionStart] = await Promise.all([tableWorker.started, distributionWorker.started]);
  table = setUpTable(tableWorker, tableStart);
  distribution = setUpDistribution(distributionWorker, distributionStart);
  forward = distribution.onEvent || forward;
  await followScheme(table, distribution);
  $('loading').textContent = '';
  Object.assign(window.slotwise, {
    lines: async (first, count) => { await table.idle(); return table.lines(first, count); },
    resultsCsv: () => distribution.csv(),
    resultsJson: () => distribution.json(),
    readyAt: performance.now(),  // milliseconds from the start of the page's load
    ready: true,
  });
  document.body.dataset.ready = 'true';
}

main().catch((e) => showError(String(e.message || e)));
