// The screen as the page shows it: the program's picture (the canvas it draws into, kept as
// it is and laid unseen over this one, where the keys and the focus go) magnified by the
// largest whole multiple in each direction, then smoothly to the size on the page. Every
// stroke of the picture so comes out equally wide, where a plain stretch to a size that is no
// whole multiple draws some one pixel wide and some two.
'use strict';

(function () {
  const source = document.getElementById('canvas');
  const view = document.getElementById('view');
  const context = view.getContext('2d', { alpha: false });
  const step = document.createElement('canvas');
  const stepContext = step.getContext('2d', { alpha: false });
  let width = 0; // of the view in device pixels
  let height = 0;

  function draw() {
    if (width === 0 || height === 0) {
      return;
    }
    if (view.width !== width || view.height !== height) {
      view.width = width;
      view.height = height;
    }
    const stepWidth = source.width * Math.max(1, Math.floor(width / source.width));
    const stepHeight = source.height * Math.max(1, Math.floor(height / source.height));
    if (step.width !== stepWidth || step.height !== stepHeight) {
      step.width = stepWidth;
      step.height = stepHeight;
    }
    stepContext.imageSmoothingEnabled = false;
    stepContext.drawImage(source, 0, 0, stepWidth, stepHeight);
    context.imageSmoothingEnabled = true;
    // Enlarging by less than two is a blend of two neighbours; making smaller wants more.
    context.imageSmoothingQuality = width < stepWidth || height < stepHeight ? 'high' : 'low';
    context.drawImage(step, 0, 0, width, height);
  }

  function resized(entries) {
    const entry = entries[entries.length - 1];
    const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    width = box ? box.inlineSize : Math.round(entry.contentRect.width * devicePixelRatio);
    height = box ? box.blockSize : Math.round(entry.contentRect.height * devicePixelRatio);
    draw();
  }

  const observer = new ResizeObserver(resized);
  try {
    observer.observe(view, { box: 'device-pixel-content-box' });
  } catch {
    observer.observe(view); // a browser that does not count device pixels itself
  }
  Module.onFrameShown = draw;
  Module.signalView = view; // for the tests
})();
