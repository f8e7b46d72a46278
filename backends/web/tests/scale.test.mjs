// The page shows the screen sharply scaled: at sizes that are no whole multiple of the
// screen's (a 1366 x 768 laptop, a 1920 x 1080 projector), every pixel of the picture gives
// the same light, where a nearest-pixel stretch draws some one pixel wide and some two. The
// picture is a fixture of lone white pixels put into the program's canvas; what is judged is a
// screenshot of the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, openEdition, recordUploads } from './harness.mjs';

const Spacing = 5; // source pixels between the lone pixels, each way

// The light of each lone pixel in the screenshot (0..1 for each shown pixel, summed over the
// cell around it), in units of the area it should cover; and the brightest shown pixel of each.
function lonePixels(shot, scaleX, scaleY, width, height) {
  const found = [];
  for (let sy = Spacing; sy + Spacing < height; sy += Spacing) {
    for (let sx = Spacing; sx + Spacing < width; sx += Spacing) {
      let light = 0;
      let peak = 0;
      const x0 = Math.round((sx - Spacing / 2) * scaleX);
      const x1 = Math.round((sx + Spacing / 2) * scaleX);
      const y0 = Math.round((sy - Spacing / 2) * scaleY);
      const y1 = Math.round((sy + Spacing / 2) * scaleY);
      for (let y = y0; y < y1; ++y) {
        for (let x = x0; x < x1; ++x) {
          const value = shot.rgba[4 * (y * shot.width + x) + 1] / 255;
          light += value;
          peak = Math.max(peak, value);
        }
      }
      found.push({ sx, sy, light: light / (scaleX * scaleY), peak });
    }
  }
  return found;
}

async function shownAt(page, cssWidth, cssHeight) {
  await page.addStyleTag({
    content: `#canvas, #view { position: fixed; left: 0; top: 0; z-index: 1;
      width: ${cssWidth}px !important; height: ${cssHeight}px !important; }`,
  });
  const fixture = await page.evaluate(
    ({ spacing }) =>
      new Promise((resolve) => {
        const canvas = document.getElementById('canvas');
        const context = canvas.getContext('2d');
        // The program shows nothing new while its menu waits for a key: the fixture stays.
        context.fillStyle = '#000';
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.fillStyle = '#fff';
        for (let y = spacing; y + spacing < canvas.height; y += spacing) {
          for (let x = spacing; x + spacing < canvas.width; x += spacing) {
            context.fillRect(x, y, 1, 1);
          }
        }
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            Module.onFrameShown();
            resolve({ width: canvas.width, height: canvas.height });
          }),
        );
      }),
    { spacing: Spacing },
  );
  const png = await page.screenshot({ clip: { x: 0, y: 0, width: cssWidth, height: cssHeight } });
  const shot = await page.evaluate(async (base64) => {
    const image = await createImageBitmap(
      await (await fetch('data:image/png;base64,' + base64)).blob(),
    );
    const copy = new OffscreenCanvas(image.width, image.height);
    const context = copy.getContext('2d');
    context.drawImage(image, 0, 0);
    return {
      width: image.width,
      height: image.height,
      rgba: Array.from(context.getImageData(0, 0, image.width, image.height).data),
    };
  }, png.toString('base64'));
  return { fixture, shot };
}

const scales = [
  { name: 'a 1366 x 768 laptop', scaleX: 1.36, scaleY: 1.87, sharpPeak: 0 },
  { name: 'a 1920 x 1080 projector', scaleX: 2.06, scaleY: 2.82, sharpPeak: 0.95 },
];

for (const { name, scaleX, scaleY, sharpPeak } of scales) {
  test(`every pixel of the screen gives the same light at ${scaleX} x ${scaleY} (${name})`, async () => {
    const browser = await openBrowser({ device: { viewport: { width: 1400, height: 1100 } } });
    try {
      const page = await openEdition(browser, 'hi');
      await page.keyboard.press('Space');
      await page.waitForTimeout(1000);
      const cssWidth = Math.round(640 * scaleX);
      const cssHeight = Math.round(350 * scaleY);
      const { fixture, shot } = await shownAt(page, cssWidth, cssHeight);
      assert.deepEqual([shot.width, shot.height], [cssWidth, cssHeight]);
      const pixels = lonePixels(
        shot,
        cssWidth / fixture.width,
        cssHeight / fixture.height,
        fixture.width,
        fixture.height,
      );
      const lights = pixels.map((pixel) => pixel.light);
      const least = Math.min(...lights);
      const most = Math.max(...lights);
      assert.ok(
        least > 0.85 && most < 1.15,
        `the light of a pixel runs from ${least.toFixed(2)} to ${most.toFixed(2)} of its area`,
      );
      const dullest = pixels.reduce((a, b) => (a.peak < b.peak ? a : b));
      assert.ok(
        dullest.peak >= sharpPeak,
        `a pixel blurs to at most ${dullest.peak.toFixed(2)} at ${dullest.sx},${dullest.sy}`,
      );
      assert.deepEqual(browser.problems, [], 'the browser console');
    } finally {
      await browser.close();
    }
  });
}

// Wrappers put in before the page's scripts (beside recordUploads): each rectangle the view is
// clipped to for a drawing.
function recordClips() {
  window.viewClips = [];
  const rect = CanvasRenderingContext2D.prototype.rect;
  CanvasRenderingContext2D.prototype.rect = function (x, y, width, height) {
    if (this.canvas.id === 'view') {
      this.lastRect = { x, y, width, height };
    }
    return rect.call(this, x, y, width, height);
  };
  const clip = CanvasRenderingContext2D.prototype.clip;
  CanvasRenderingContext2D.prototype.clip = function (...args) {
    if (this.canvas.id === 'view') {
      window.viewClips.push(this.lastRect);
    }
    return clip.apply(this, args);
  };
}

// Two scales: under two, where the view is drawn from the picture itself, and over two, where
// it is drawn from the picture enlarged by whole multiples first.
const redrawScales = [
  { scaleX: 1.36, scaleY: 1.87 },
  { scaleX: 2.06, scaleY: 2.82 },
];

for (const { scaleX, scaleY } of redrawScales) {
  test(`a change of the screen is drawn again into the view alone, at ${scaleX} x ${scaleY}`, async () => {
    const browser = await openBrowser({ device: { viewport: { width: 1400, height: 1100 } } });
    try {
      await browser.context.addInitScript(recordUploads);
      await browser.context.addInitScript(recordClips);
      const page = await openEdition(browser, 'hi');
      await page.addStyleTag({
        content: `#canvas, #view { width: ${Math.round(640 * scaleX)}px !important;
          height: ${Math.round(350 * scaleY)}px !important; }`,
      });
      await page.keyboard.press('Space');
      await page.waitForTimeout(1000);
      const before = await page.evaluate(() => [window.uploads.length, window.viewClips.length]);
      await page.keyboard.press('3');
      await page.waitForTimeout(1000);
      const { uploads, clips, view } = await page.evaluate(
        ([uploadsBefore, clipsBefore]) => ({
          uploads: window.uploads.slice(uploadsBefore),
          clips: window.viewClips.slice(clipsBefore),
          view: { width: Module.signalView.width, height: Module.signalView.height },
        }),
        before,
      );
      assert.ok(uploads.length > 0, 'the options screen went into the canvas');
      assert.equal(clips.length, uploads.length, 'one clipped drawing of the view per change');
      const perX = view.width / 640;
      const perY = view.height / 350;
      // The smoothing reads two pixels of the enlarged picture past the change, and the
      // clip is rounded out to whole pixels of the view.
      const reachX = 3 * Math.max(1, perX / Math.floor(perX));
      const reachY = 3 * Math.max(1, perY / Math.floor(perY));
      uploads.forEach((area, i) => {
        const clip = clips[i];
        const shown = {
          left: area.x * perX,
          top: area.y * perY,
          right: (area.x + area.width) * perX,
          bottom: (area.y + area.height) * perY,
        };
        const what = `change ${i} ${JSON.stringify(area)}, view clip ${JSON.stringify(clip)}`;
        assert.ok(clip.x <= shown.left && clip.y <= shown.top, `${what}: takes in the change`);
        assert.ok(
          clip.x + clip.width >= shown.right && clip.y + clip.height >= shown.bottom,
          `${what}: takes in the change`,
        );
        assert.ok(
          clip.x >= shown.left - reachX &&
            clip.y >= shown.top - reachY &&
            clip.x + clip.width <= shown.right + reachX &&
            clip.y + clip.height <= shown.bottom + reachY,
          `${what}: no more than the change and what its smoothing reaches`,
        );
      });
      // What the changes left in the view is what a drawing of the whole screen gives, but for
      // the rounding of a blend (the browser weighs neighbours in sixteenths).
      const { worst, differing } = await page.evaluate(() => {
        const view = Module.signalView;
        // Read through a copy, so that the view's own canvas is not read back.
        const copy = document.createElement('canvas');
        copy.width = view.width;
        copy.height = view.height;
        const context = copy.getContext('2d', { willReadFrequently: true });
        const pixels = () => {
          context.drawImage(view, 0, 0);
          return context.getImageData(0, 0, view.width, view.height).data;
        };
        const drawn = pixels();
        Module.onFrameShown();
        const whole = pixels();
        let worst = 0;
        let differing = 0;
        for (let i = 0; i < whole.length; ++i) {
          const off = Math.abs(whole[i] - drawn[i]);
          worst = Math.max(worst, off);
          differing += off > 0 ? 1 : 0;
        }
        return { worst, differing };
      });
      assert.ok(worst <= 16, `a pixel of the view is off a whole drawing by ${worst} of 255`);
      assert.ok(
        differing < (view.width * view.height) / 1000,
        `${differing} values of the view are off a whole drawing`,
      );
      assert.deepEqual(browser.problems, [], 'the browser console');
    } finally {
      await browser.close();
    }
  });
}
