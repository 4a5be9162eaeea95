// The slot map on a canvas: the module draws the band's cells; the page
// adds the outline of the lines the listing shows and the marks of the last
// probe path, and asks the module for each cell's tooltip.

export function createSlotMap(canvas, source) {
  const context = canvas.getContext('2d');
  let image = null;
  let frame = [];
  let marks = [];
  let probeSlots = [];
  let resized = () => {};

  const paint = () => {
    context.clearRect(0, 0, canvas.width, canvas.height);
    if (image && image.width === canvas.width && image.height === canvas.height) context.putImageData(image, 0, 0);
    context.strokeStyle = 'rgb(230, 120, 0)';
    context.lineWidth = 1;
    for (const [x, y, w, h] of marks) {
      if (w >= 5) context.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
      else context.strokeRect(x - 1.5, y - 1.5, 4, 4);
    }
    context.strokeStyle = 'rgb(0, 84, 166)';
    context.lineWidth = 2;
    for (let i = 0; i + 3 < frame.length; i += 4) context.strokeRect(frame[i] - 1, frame[i + 1] - 1, frame[i + 2] + 2, frame[i + 3] + 2);
  };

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
  canvas.addEventListener('mousedown', (e) => { dragging = true; source.click(...at(e)); });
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
    },
    frame(rects, pathMarks) { frame = rects; marks = pathMarks; paint(); },
    setProbeSlots(slots) { probeSlots = slots; },
    probeSlots: () => probeSlots,
  };
}
