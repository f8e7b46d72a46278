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

  // View pixels whose smoothing reads a step pixel this far outside the changed area.
  const SmoothingReach = 2;

  // Only what changed is drawn again (the area in the picture's pixels; without one, all of
  // it): a raised arm is a tenth of the screen, and scaling the whole of it twice for every
  // signal cost the page more than the program's own work at a fast speed. The view is drawn
  // clipped to the area's pixels and those its smoothing reaches, from the whole step, so that
  // each pixel comes out as in a drawing of the whole (the browser may round a clipped blend
  // a step of its weights differently).
  function draw(x = 0, y = 0, areaWidth = source.width, areaHeight = source.height) {
    if (width === 0 || height === 0) {
      return;
    }
    const whole = view.width !== width || view.height !== height;
    if (whole) {
      view.width = width;
      view.height = height;
    }
    const scaleX = Math.max(1, Math.floor(width / source.width));
    const scaleY = Math.max(1, Math.floor(height / source.height));
    const stepWidth = source.width * scaleX;
    const stepHeight = source.height * scaleY;
    const stepResized = step.width !== stepWidth || step.height !== stepHeight;
    if (stepResized) {
      step.width = stepWidth;
      step.height = stepHeight;
    }
    if (whole || stepResized) {
      [x, y, areaWidth, areaHeight] = [0, 0, source.width, source.height];
    }
    // At a scale under two the step would be the picture itself: it is drawn from directly.
    const direct = scaleX === 1 && scaleY === 1;
    if (!direct) {
      stepContext.imageSmoothingEnabled = false;
      stepContext.drawImage(
        source,
        x,
        y,
        areaWidth,
        areaHeight,
        x * scaleX,
        y * scaleY,
        areaWidth * scaleX,
        areaHeight * scaleY,
      );
    }
    const viewPerStepX = width / stepWidth;
    const viewPerStepY = height / stepHeight;
    const reachX = SmoothingReach * Math.max(1, 1 / viewPerStepX);
    const reachY = SmoothingReach * Math.max(1, 1 / viewPerStepY);
    const left = Math.max(0, Math.floor((x * scaleX - reachX) * viewPerStepX));
    const top = Math.max(0, Math.floor((y * scaleY - reachY) * viewPerStepY));
    const right = Math.min(width, Math.ceil(((x + areaWidth) * scaleX + reachX) * viewPerStepX));
    const bottom = Math.min(height, Math.ceil(((y + areaHeight) * scaleY + reachY) * viewPerStepY));
    context.save();
    context.beginPath();
    context.rect(left, top, right - left, bottom - top);
    context.clip();
    context.imageSmoothingEnabled = true;
    // Enlarging by less than two is a blend of two neighbours; making smaller wants more.
    context.imageSmoothingQuality = width < stepWidth || height < stepHeight ? 'high' : 'low';
    context.drawImage(direct ? source : step, 0, 0, width, height);
    context.restore();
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
