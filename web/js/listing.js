// The slot listing: only the rows in view exist, fetched from the table's
// worker as the list scrolls. A table taller than the browser can make an
// element (about 33 million pixels) scrolls in proportion instead, a row at
// a time, so that the last slot is always reachable.

const MaxScrollHeight = 8_000_000;
// The listing's inks (page::LineInk): selected, then probes 1, 2, 3 and 4 or more.
const InkClasses = ['selected', 'ink1', 'ink2', 'ink3', 'ink4'];

export function createListing(box, source) {
  const spacer = box.querySelector('.spacer');
  const rowsBox = box.querySelector('.rows');
  let count = 0;
  let rowHeight = 18;
  let current = null;
  let asked = 0;  // the last request: older replies are dropped
  let walk = null;
  let framed = new Set();

  const visibleRows = () => Math.max(1, Math.ceil(box.clientHeight / rowHeight));
  const fullHeight = () => count * rowHeight;
  const scaled = () => fullHeight() > MaxScrollHeight;
  // The first line in view for the list's scroll position.
  const firstInView = () => {
    if (!scaled()) return Math.floor(box.scrollTop / rowHeight);
    const room = MaxScrollHeight - box.clientHeight;
    const lastFirst = Math.max(0, count - visibleRows() + 1);
    return Math.min(lastFirst, Math.round((box.scrollTop / Math.max(1, room)) * lastFirst));
  };
  const scrollToLine = (line) => {
    const first = firstInView();
    const shown = visibleRows() - 1;
    if (line >= first && line < first + shown) return;
    const target = line < first ? line : Math.max(0, line - shown + 1);
    if (!scaled()) box.scrollTop = target * rowHeight;
    else {
      const lastFirst = Math.max(1, count - visibleRows() + 1);
      box.scrollTop = (Math.min(target, lastFirst) / lastFirst) * (MaxScrollHeight - box.clientHeight);
    }
  };

  async function render() {
    const first = firstInView();
    const n = Math.min(visibleRows() + 1, Math.max(0, count - first));
    const ticket = ++asked;
    const reply = await source.rows(first, n, first + Math.max(0, Math.min(visibleRows(), count - first) - 1));
    if (ticket !== asked) return;
    const top = scaled() ? box.scrollTop : first * rowHeight;
    rowsBox.style.transform = `translateY(${top}px)`;
    rowsBox.replaceChildren(...reply.lines.map((text, i) => {
      const line = first + i;
      const row = document.createElement('div');
      row.className = `row ${InkClasses[reply.inks[i]] || 'ink1'}`;
      if (walk && walk.slots[walk.at] === line) row.classList.add('walk');
      if (line === current) row.classList.add('current');
      if (framed.has(line)) row.classList.add('framed');
      row.dataset.slot = String(line);
      row.id = `slot${line}`;
      row.setAttribute('role', 'option');
      row.setAttribute('aria-selected', String(reply.inks[i] === 0));
      row.textContent = text;
      return row;
    }));
    if (current !== null && current >= first && current < first + n) box.setAttribute('aria-activedescendant', `slot${current}`);
    else box.removeAttribute('aria-activedescendant');
    source.shown(reply);
  }

  let scheduled = false;
  const schedule = () => {
    if (scheduled) return;
    scheduled = true;
    requestAnimationFrame(() => { scheduled = false; render(); });
  };
  box.addEventListener('scroll', schedule);
  new ResizeObserver(schedule).observe(box);

  box.addEventListener('click', (e) => {
    const row = e.target.closest('.row');
    if (!row) return;
    current = Number(row.dataset.slot);
    box.focus();
    source.click(current);
  });
  box.addEventListener('mouseover', async (e) => {
    const row = e.target.closest('.row');
    if (row && !row.title) row.title = await source.tip(Number(row.dataset.slot));
  });
  box.addEventListener('keydown', (e) => {
    if (count === 0) return;
    const page = visibleRows() - 1;
    const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page, Home: -Infinity, End: Infinity };
    if (e.key in moves) {
      e.preventDefault();
      current = Math.max(0, Math.min(count - 1, (current ?? -1) + moves[e.key]));
      scrollToLine(current);
      schedule();
    } else if (e.key === 'Enter' && current !== null) {
      e.preventDefault();
      source.click(current);
    }
  });

  const measure = () => {
    const probe = document.createElement('div');
    probe.className = 'row';
    probe.textContent = '[  0]';
    rowsBox.append(probe);
    rowHeight = probe.getBoundingClientRect().height || 18;
    probe.remove();
  };
  measure();

  return {
    count: () => count,
    // Lines marked as the step-through's path so far.
    frame(lines) { framed = new Set(lines); schedule(); },
    update(lineCount, reset, scrollTo) {
      count = lineCount;
      spacer.style.height = `${Math.min(fullHeight(), MaxScrollHeight)}px`;
      if (reset) current = null;
      if (scrollTo !== null && scrollTo !== undefined) {
        current = scrollTo;
        scrollToLine(scrollTo);
      }
      schedule();
    },
    // The walk along a probe path, a slot every quarter second.
    animate(slots) {
      this.stopAnimation();
      walk = { slots, at: 0, timer: null };
      const step = () => {
        if (!walk) return;
        scrollToLine(walk.slots[walk.at]);
        schedule();
        if (walk.at + 1 >= walk.slots.length) { walk.timer = setTimeout(() => this.stopAnimation(), 400); return; }
        walk.at++;
        walk.timer = setTimeout(step, 250);
      };
      step();
    },
    stopAnimation() {
      if (walk) clearTimeout(walk.timer);
      walk = null;
      schedule();
    },
  };
}
