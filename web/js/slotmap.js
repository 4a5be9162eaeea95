// The slot map on a canvas: the module draws the band's cells; the page
// adds the outline of the lines the listing shows and the marks of the last
// probe path, and asks the module for each cell's tooltip. From the keyboard
// it moves a focus cell as the window's map does and announces its tip.

export function createSlotMap(canvas, source, announcer) {
  const context = canvas.getContext('2d');
  let image = null;
  let frame = [];
  let marks = [];
  let probeSlots = [];
  let resized = () => {};
  let focusSlot = 0;  // the first slot of the focus cell: it stays on its slots through a new layout
  let focusRect = null;
  // The module's ink for the probe path's marks; the frame round the lines
  // the listing shows takes the canvas's colour from the style sheet.
  let pathInk = null;
  let frameInk = null;

  const paint = () => {
    context.clearRect(0, 0, canvas.width, canvas.height);
    if (image && image.width === canvas.width && image.height === canvas.height) context.putImageData(image, 0, 0);
    context.strokeStyle = pathInk;
    context.lineWidth = 1;
    for (const [x, y, w, h] of marks) {
      if (w >= 5) context.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
      else context.strokeRect(x - 1.5, y - 1.5, 4, 4);
    }
    context.strokeStyle = frameInk;
    context.lineWidth = 2;
    for (let i = 0; i + 3 < frame.length; i += 4) context.strokeRect(frame[i] - 1, frame[i + 1] - 1, frame[i + 2] + 2, frame[i + 3] + 2);
    // A dark ring inside a light one, so that one of them stands out from any cell.
    if (focusRect && document.activeElement === canvas) {
      const [x, y, w, h] = focusRect;
      const tiny = w < 4;
      const fx = tiny ? x + Math.floor(w / 2) - 4 : x, fy = tiny ? y + Math.floor(h / 2) - 4 : y;
      const fw = tiny ? 9 : w, fh = tiny ? 9 : h;
      context.lineWidth = 1;
      context.strokeStyle = 'rgb(255, 255, 255)';
      context.strokeRect(fx - 0.5, fy - 0.5, fw + 1, fh + 1);
      context.strokeStyle = 'rgb(0, 0, 0)';
      context.strokeRect(fx + 0.5, fy + 0.5, fw - 1, fh - 1);
    }
  };

  // One move after another, each from where the last one left the focus, so
  // that keys pressed faster than the worker answers are none of them lost.
  let focusQueue = Promise.resolve();
  const moveFocus = (key, announce) => {
    focusQueue = focusQueue.then(async () => {
      const focus = await source.focus(focusSlot, key);
      focusSlot = focus.slot;
      focusRect = focus.rect.length === 4 ? focus.rect : null;
      canvas.dataset.focusSlot = String(focusSlot);
      paint();
      if (announce && focus.tip) announcer.textContent = focus.tip;
    }).catch(() => {});
    return focusQueue;
  };
  const keys = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End'];
  canvas.addEventListener('keydown', (e) => {
    if (keys.includes(e.key)) {
      e.preventDefault();
      moveFocus(e.key, true);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      // As a click on the cell's centre, once the moves before it are done.
      moveFocus('', false).then(() => {
        if (!focusRect) return;
        const [x, y, w, h] = focusRect;
        source.click(x + Math.floor(w / 2), y + Math.floor(h / 2));
      });
    }
  });
  canvas.addEventListener('focus', () => moveFocus('', true));
  canvas.addEventListener('blur', paint);

  const fit = () => {
    const w = Math.floor(canvas.clientWidth);
    const h = Math.floor(canvas.clientHeight);
    if (w === canvas.width && h === canvas.height) return;
    canvas.width = w;
    canvas.height = h;
    resized();
  };
  new ResizeObserver(fit).observe(canvas);

  const at = (e) => {
    const r = canvas.getBoundingClientRect();
    return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top)];
  };
  let tipAsked = 0;
  canvas.addEventListener('mousemove', async (e) => {
    const ticket = ++tipAsked;
    const tip = await source.tip(...at(e));
    if (ticket === tipAsked) canvas.title = tip;
  });
  let dragging = false;
  canvas.addEventListener('mousedown', async (e) => {
    dragging = true;
    const [x, y] = at(e);
    source.click(x, y);
    // The keyboard goes on from the cell clicked.
    const slot = await source.slotAt(x, y);
    if (slot >= 0) focusQueue = focusQueue.then(() => { focusSlot = slot; });
    moveFocus('', false);
  });
  canvas.addEventListener('mousemove', (e) => { if (dragging && e.buttons === 1) source.click(...at(e)); });
  window.addEventListener('mouseup', () => { dragging = false; });

  return {
    width: () => canvas.width,
    height: () => canvas.height,
    onResize(callback) { resized = callback; fit(); },
    draw(pixels) {
      if (pixels.length === canvas.width * canvas.height * 4 && pixels.length > 0)
        image = new ImageData(pixels, canvas.width, canvas.height);
      else image = null;
      paint();
      if (document.activeElement === canvas) moveFocus('', false);
    },
    frame(rects, pathMarks) { frame = rects; marks = pathMarks; paint(); },
    // Called when the scheme changes, once the style sheet has followed it.
    setPathInk(ink) { pathInk = ink; frameInk = getComputedStyle(canvas).color; paint(); },
    setProbeSlots(slots) { probeSlots = slots; },
    probeSlots: () => probeSlots,
  };
}
