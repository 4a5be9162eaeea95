// The distribution test's two charts, drawn from the records the run sends
// as each function ends (the JSON export's form of one function).

import {
  BarController, BarElement, CategoryScale, Chart, Legend, LinearScale, LineController,
  LineElement, PointElement, Tooltip,
} from 'chart.js';

Chart.register(BarController, BarElement, CategoryScale, Legend, LinearScale, LineController,
  LineElement, PointElement, Tooltip);

const Colours = ['#1f77b4', '#ff7f0e', '#2ca02c', '#d62728', '#9467bd', '#8c564b', '#e377c2',
  '#7f7f7f', '#bcbd22', '#17becf', '#393b79', '#637939', '#8c6d31'];

export function createCharts(countsCanvas, averagesCanvas) {
  let functions = [];
  const common = { responsive: true, maintainAspectRatio: false, animation: false };
  const counts = new Chart(countsCanvas, {
    type: 'line',
    data: { labels: [], datasets: [] },
    options: {
      ...common,
      plugins: { title: { display: true, text: 'Keys by probes' }, legend: { position: 'right' } },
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
      plugins: { legend: { position: 'top' } },
      scales: {
        x: { title: { display: true, text: 'Hash function' } },
        y: { title: { display: true, text: 'Average probes' }, beginAtZero: true },
      },
    },
  });

  const redraw = () => {
    const most = Math.max(0, ...functions.map((f) => f.probe_counts.length));
    counts.data.labels = Array.from({ length: most }, (_, i) => String(i + 1));
    counts.data.datasets = functions.map((f, i) => ({
      label: f.name,
      data: counts.data.labels.map((_, p) => f.probe_counts[p] ?? 0),
      borderColor: Colours[i % Colours.length],
      backgroundColor: Colours[i % Colours.length],
      pointRadius: 2,
    }));
    counts.update();
    averages.data.labels = functions.map((f) => f.name);
    averages.data.datasets[0].data = functions.map((f) => f.average_probes);
    averages.data.datasets[0].backgroundColor = functions.map((_, i) => Colours[i % Colours.length]);
    averages.update();
  };

  return {
    beginRun() { functions = []; redraw(); },
    add(json) {
      const run = json.runs[0];
      for (const f of run.functions) functions.push(f);
      redraw();
    },
    clear() { functions = []; redraw(); },
  };
}
