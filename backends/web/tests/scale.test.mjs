// The page shows the screen sharply scaled: at sizes that are no whole multiple of the
// screen's (a 1366 x 768 laptop, a 1920 x 1080 projector), every pixel of the picture gives
// the same light, where a nearest-pixel stretch draws some one pixel wide and some two. The
// picture is a fixture of lone white pixels put into the program's canvas; what is judged is a
// screenshot of the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, openEdition } from './harness.mjs';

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
