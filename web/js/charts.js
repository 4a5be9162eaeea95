// The distribution test's two charts, drawn from the records the run sends
// as each function ends (the JSON export's form of one function).

import {
  BarController, BarElement, CategoryScale, Chart, Legend, LinearScale, LineController,
  LineElement, LogarithmicScale, PointElement, Title, Tooltip,
} from 'chart.js';

Chart.register(BarController, BarElement, CategoryScale, Legend, LinearScale, LineController,
  LineElement, LogarithmicScale, PointElement, Title, Tooltip);

// The functions' colours in the light scheme; the module lifts them for a dark one.
export const SeriesColours = ['#1f77b4', '#ff7f0e', '#2ca02c', '#d62728', '#9467bd', '#8c564b', '#e377c2',
  '#7f7f7f', '#bcbd22', '#17becf', '#393b79', '#637939', '#8c6d31'];

// Probe counts 1 to 10 one by one, then in ranges that end at 20, 50, 100,
// 200, 500 ...: a poor function's keys may take thousands of probes, and a
// category per count would bury the chart (and the page) in points.
export function probeBins(most) {
  const bins = [];
  for (let p = 1; p <= Math.min(most, 10); p++) bins.push([p, p]);
  let low = 11;
  for (let decade = 10; low <= most; decade *= 10) {
    for (const step of [2, 5, 10]) {
      if (low > most) break;
      const high = Math.min(decade * step, most);
      bins.push([low, high]);
      low = high + 1;
    }
  }
  return bins;
}

export function createCharts(countsCanvas, averagesCanvas) {
  let functions = [];
  let colours = SeriesColours;
  const common = { responsive: true, maintainAspectRatio: false, animation: false };
  const counts = new Chart(countsCanvas, {
    type: 'line',
    data: { labels: [], datasets: [] },
    options: {
      ...common,
      plugins: {
        title: { display: true, text: 'Keys by the probes their insertion took' },
        legend: { position: 'top', labels: { boxWidth: 10, font: { size: 10 } } },
      },
      scales: {
        x: { title: { display: true, text: 'Probes' } },
        y: { title: { display: true, text: 'Keys' }, beginAtZero: true },
      },
    },
  });
  const averages = new Chart(averagesCanvas, {
    type: 'bar',
    data: { labels: [], datasets: [{ label: 'Average probes per key', data: [], backgroundColor: [] }] },
    options: {
      ...common,
      plugins: {
        title: { display: true, text: 'Average probes per key (logarithmic scale)' },
        legend: { display: false },
      },
      scales: {
        x: { title: { display: true, text: 'Hash function' } },
        // One poor function can need a thousand times the probes of the rest.
        y: { type: 'logarithmic', title: { display: true, text: 'Average probes' } },
      },
    },
  });

  const redraw = () => {
    const bins = probeBins(Math.max(0, ...functions.map((f) => f.probe_counts.length)));
    counts.data.labels = bins.map(([low, high]) => (low === high ? String(low) : `${low}\u2013${high}`));
    counts.data.datasets = functions.map((f, i) => ({
      label: f.name,
      data: bins.map(([low, high]) => {
        let keys = 0;
        for (let p = low; p <= Math.min(high, f.probe_counts.length); p++) keys += f.probe_counts[p - 1];
        return keys;
      }),
      borderColor: colours[i % colours.length],
      backgroundColor: colours[i % colours.length],
      pointRadius: 2,
    }));
    counts.update();
    averages.data.labels = functions.map((f) => f.name);
    averages.data.datasets[0].data = functions.map((f) => f.average_probes);
    averages.data.datasets[0].backgroundColor = functions.map((_, i) => colours[i % colours.length]);
    averages.update();
    // What the bars show, for screen readers.
    averagesCanvas.setAttribute('aria-label', functions.length === 0 ? 'Average probes per key, per function'
      : `Average probes per key: ${functions.map((f) => `${f.name} ${f.average_probes}`).join('; ')}`);
  };

  // Functions that end close together are drawn together: a redraw takes
  // the page's thread for a while.
  let pending = null;
  const later = () => { if (!pending) pending = setTimeout(() => { pending = null; redraw(); }, 250); };
  // The module's inks for the scheme in use; a light one (no text ink) leaves
  // Chart.js its own colours, so the charts look as they always have.
  const setInks = (inks) => {
    colours = inks.series.length > 0 ? inks.series : SeriesColours;
    // Set where a value is given, taken away (back to Chart.js's own) where not.
    const put = (options, path, value) => {
      const key = path.pop();
      for (const part of path) {
        if (!options[part]) { if (!value) return; options[part] = {}; }
        options = options[part];
      }
      if (value) options[key] = value;
      else delete options[key];
    };
    for (const chart of [counts, averages]) {
      const o = chart.config.options;
      put(o, ['color'], inks.text);
      put(o, ['plugins', 'title', 'color'], inks.text);
      put(o, ['plugins', 'legend', 'labels', 'color'], inks.text);
      for (const axis of Object.values(o.scales)) {
        put(axis, ['ticks', 'color'], inks.text);
        put(axis, ['title', 'color'], inks.text);
        put(axis, ['grid', 'color'], inks.grid);
        put(axis, ['border', 'color'], inks.line);
      }
    }
    redraw();
  };

  return {
    setInks,
    beginRun() { functions = []; redraw(); },
    add(json) {
      const run = json.runs[0];
      for (const f of run.functions) functions.push(f);
      later();
    },
    clear() { functions = []; redraw(); },
  };
}
