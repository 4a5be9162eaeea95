// Runs the WebAssembly module off the page's thread. The page starts two of
// these: one holds the interactive table, the other the distribution test, so
// that a long run never keeps the table from answering.
//
// Messages in: {id, op, args}; out: {id, result} or {id, error}, and, unasked,
// {event, ...} for a long build's note, a run's lines and its records.

/* global importScripts, createSlotwise, FileReaderSync */
importScripts('slotwise.js');

let module = null;
let table = null;
let distribution = null;
let file = null;  // the keys file being read

const post = (message) => self.postMessage(message);

async function start(role) {
  module = await createSlotwise({
    locateFile: (name) => name,
    // A file read a slice at a time, straight into the module's memory.
    readFileSlice(buffer, offset, size) {
      try {
        const bytes = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(offset, offset + size)));
        new Uint8Array(module.wasmMemory.buffer).set(bytes, buffer);
        return bytes.length;
      } catch {
        return -1;
      }
    },
  });
  const names = {
    primary: module.primaryNames(),
    secondary: module.secondaryNames(),
    tested: module.testedNames(),
  };
  if (role === 'table') {
    table = new module.WebTable();
    table.setBusyCallback((text) => post({ event: 'busy', text }));
    return { names, shown: table.shown() };
  }
  distribution = new module.WebDistribution();
  distribution.setCallbacks(
    (line) => post({ event: 'line', line }),
    (json) => post({ event: 'record', json }),
  );
  return {
    names,
    memory: module.wasmMemory,
    stopAddress: distribution.stopAddress(),
    progressAddress: distribution.progressAddress(),
    controlAddresses: distribution.controlAddresses(),
    tickAddresses: distribution.tickAddresses(),
  };
}

// The table's operations: the page's inputs first, then the call, then all
// that the page shows afterwards.
const tableOps = {
  operate({ inputs, call, args = [] }) {
    table.setInputs(inputs);
    table[call](...args);
    const shown = table.shown();
    if (shown.mapRedrawn) shown.pixels = table.mapPixels();
    return shown;
  },
  // The page's grounds for the reader's colour scheme: the inks for them, and
  // the map drawn again in its own.
  colours({ inputs, grounds, series }) {
    table.setInputs(inputs);
    table.setColours(grounds, series);
    const shown = table.shown();
    if (shown.mapRedrawn) shown.pixels = table.mapPixels();
    return { shown, inks: table.colours() };
  },
  rows({ first, count, frameLast, probeSlots }) {
    const lines = table.lines(first, count);
    const inks = table.inks(first, count);
    const frame = table.mapFrame(first, frameLast);
    const marks = (probeSlots || []).map((s) => table.mapFrame(s, s).slice(0, 4));
    return { first, lines, inks, frame, marks };
  },
  lines({ first, count }) { return table.lines(first, count); },
  mapTip({ x, y }) { return table.mapTip(x, y); },
  mapFocus({ slot, key }) { return table.mapFocus(slot, key); },
  mapSlotAt({ x, y }) { return table.mapSlotAt(x, y); },
  lineTip({ line }) { return table.lineTip(line); },
};

const distributionOps = {
  loadKeys({ file: chosen }) {
    file = chosen;
    try {
      const message = distribution.loadKeys(chosen.size, chosen.name);
      return { message, keys: distribution.keyCount() };
    } finally {
      file = null;
    }
  },
  // The boxes and ticks are already in shared memory: the page wrote them.
  run({ maxKeys, maxLoadFactor, secondary, skipDuplicates }) {
    return distribution.run(maxKeys, maxLoadFactor, secondary, skipDuplicates);
  },
  setControls({ controls }) { distribution.setControls(controls); },
  csv() { return distribution.csv(); },
  json() { return distribution.json(); },
  clearResults() { distribution.clearResults(); },
};

self.onmessage = async ({ data: { id, op, args } }) => {
  try {
    let result;
    if (op === 'start') result = await start(args.role);
    else result = (table ? tableOps : distributionOps)[op](args);
    post({ id, result });
  } catch (e) {
    post({ id, error: String(e && e.message ? e.message : e) });
  }
};
