// What every browser test of the page shares: the built site served on 127.0.0.1 by Python's
// http.server, the system's Chromium driven by playwright-core, and every console message
// and page error kept, so a test can say that there were none.
import { spawn, execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { readIndexedPng } from './png.mjs';

export const site = process.env.SIGNAL_SITE;
export const signalscript = process.env.SIGNALSCRIPT;

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not under this name
    }
  }
  throw new Error('no chromium on the PATH');
}

// Serves the site on a free port of 127.0.0.1; resolves with the server and its address.
export function serve(directory = site) {
  return new Promise((resolve, reject) => {
    const server = spawn(
      'python3',
      ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', directory],
      { stdio: ['ignore', 'pipe', 'pipe'] },
    );
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = /port (\d+)/.exec(seen);
      if (match) {
        resolve({ server, address: `http://127.0.0.1:${match[1]}/` });
      }
    });
    server.stderr.resume();
    server.on('exit', (code) => reject(new Error('http.server ended: ' + code)));
  });
}

export const ChromiumFlags = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// The touch devices the tests emulate, as playwright describes a device: a phone held upright,
// a tablet, and a phone of a given size held on its side.
export const Phone = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};
export const Tablet = {
  viewport: { width: 1024, height: 768 },
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
};
export const sideways = (width, height) => ({ ...Phone, viewport: { width, height } });

// A fresh browser with a fresh profile folder, and the site served; `close` ends all of it.
// `device` gives the page's size and kind (playwright's viewport, deviceScaleFactor,
// isMobile, hasTouch); `args` more flags for Chromium. Playwright mutes the browser; `audio`
// lets it play through the system's sound output.
export async function openBrowser({ device = {}, args = [], audio = false } = {}) {
  const { server, address } = await serve();
  const profile = mkdtempSync(path.join(tmpdir(), 'signal-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: [...ChromiumFlags, ...args],
    ignoreDefaultArgs: audio ? ['--mute-audio'] : [],
    acceptDownloads: true,
    viewport: { width: 1280, height: 800 },
    ...device,
  });
  const problems = [];
  const watch = (page) => {
    // A reload of the test's own that cuts the loading of the program short makes the page
    // say so, and that it falls back to another way of loading: neither is a problem.
    let loadingCutShort = false;
    page.on('console', (message) => {
      if (message.type() !== 'error' && message.type() !== 'warning') {
        return;
      }
      const text = message.text();
      if (/wasm streaming compile failed: .*aborted/.test(text)) {
        loadingCutShort = true;
        return;
      }
      if (loadingCutShort && /falling back to ArrayBuffer instantiation/.test(text)) {
        loadingCutShort = false;
        return;
      }
      problems.push(`${message.type()}: ${text}`);
    });
    page.on('pageerror', (error) => problems.push('page error: ' + error.message));
    // A request that a reload of the test's own cuts short is aborted, not failed.
    page.on('requestfailed', (request) => {
      if (request.failure()?.errorText !== 'net::ERR_ABORTED') {
        problems.push('request failed: ' + request.url() + ' ' + request.failure()?.errorText);
      }
    });
  };
  context.on('page', watch);
  context.pages().forEach(watch);
  const close = async () => {
    await context.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, address, problems, close, profile, server };
}

// Opens an edition's page and waits until the program has drawn its first picture.
export async function openEdition(browser, edition, page = null) {
  page = page || browser.context.pages()[0] || (await browser.context.newPage());
  await page.goto(browser.address + '?edition=' + edition);
  await page.waitForFunction(
    () => window.Module && Module.signalFrames && Module.signalFrames() > 0,
  );
  await page.focus('#canvas');
  return page;
}

// The DOM key of each key name a step may press together.
const TogetherKeys = {
  Space: { key: ' ', code: 'Space' },
  '.': { key: '.', code: 'Period' },
  '-': { key: '-', code: 'Minus' },
  Enter: { key: 'Enter', code: 'Enter' },
};

// Presses and lets go of the keys in one task of the page, so that however slowly the test's
// browser answers, the program finds them all waiting at once.
async function pressTogether(page, keys) {
  const events = keys.map((name) => {
    if (!TogetherKeys[name]) {
      throw new Error(`no DOM key for "${name}" pressed together`);
    }
    return TogetherKeys[name];
  });
  await page.evaluate((events) => {
    const canvas = document.getElementById('canvas');
    for (const { key, code } of events) {
      for (const type of ['keydown', 'keyup']) {
        canvas.dispatchEvent(
          new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true }),
        );
      }
    }
  }, events);
}

// Runs signalscript headless over a script in a fresh folder holding the given message files;
// `shot` files land in that folder. Returns the folder and what it printed.
export function runSignalscript(edition, script, files = {}) {
  const directory = mkdtempSync(path.join(tmpdir(), 'signal-script-'));
  for (const [name, bytes] of Object.entries(files)) {
    writeFileSync(path.join(directory, name), bytes);
  }
  const output = execFileSync(signalscript, ['--edition', edition, '--dir', directory, '-'], {
    cwd: directory,
    input: script,
    encoding: 'latin1',
  });
  return { directory, output, remove: () => rmSync(directory, { recursive: true, force: true }) };
}

// Waits until the canvas shows exactly this picture; resolves with how far from it the
// canvas last was (0 differing pixels when it matched in time). Each look reads and compares
// the whole canvas on the page's own thread, which holds the program up for some
// milliseconds, so the canvas is looked at again only after the program has drawn into it.
export async function waitForPicture(page, picture, timeoutMs = 10000) {
  const expected = Buffer.from(picture.rgba).toString('base64');
  return page.evaluate(
    async ({ expected, width, height, timeoutMs }) => {
      const want = Uint8Array.from(atob(expected), (c) => c.charCodeAt(0));
      const canvas = document.getElementById('canvas');
      // The test reads a copy, so that its many reads do not slow the page's own canvas.
      const copy = document.createElement('canvas');
      const context = copy.getContext('2d', { willReadFrequently: true });
      const until = performance.now() + timeoutMs;
      let last = { differing: -1, width: canvas.width, height: canvas.height };
      let lookedAtFrame = -1;
      for (;;) {
        const frame = Module.signalFrames();
        if (frame !== lookedAtFrame && canvas.width === width && canvas.height === height) {
          lookedAtFrame = frame;
          copy.width = width;
          copy.height = height;
          context.drawImage(canvas, 0, 0);
          const have = context.getImageData(0, 0, width, height).data;
          let differing = 0;
          for (let i = 0; i < have.length; i += 4) {
            if (have[i] !== want[i] || have[i + 1] !== want[i + 1] || have[i + 2] !== want[i + 2]) {
              ++differing;
            }
          }
          last = { differing, width, height };
          if (differing === 0) {
            return last;
          }
        }
        if (performance.now() > until) {
          return last;
        }
        await new Promise((resolve) => setTimeout(resolve, 15));
      }
    },
    { expected, width: picture.width, height: picture.height, timeoutMs },
  );
}

// The message files IndexedDB holds, name to contents (as Latin-1 text), read afresh: what a
// new tab would find.
export const savedInIndexedDb = (page) =>
  page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('/trainer');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const store = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA');
          const keys = store.getAllKeys();
          const values = store.getAll();
          values.onsuccess = () => {
            const found = {};
            keys.result.forEach((key, i) => {
              const name = key.split('/').pop();
              if (name.startsWith('messaggi.')) {
                found[name] = new TextDecoder('latin1').decode(values.result[i].contents);
              }
            });
            open.result.close();
            resolve(found);
          };
        };
      }),
  );

// Puts message files into the page's folder (and IndexedDB) before the program reads them.
export async function putFiles(page, files) {
  const encoded = Object.fromEntries(
    Object.entries(files).map(([name, bytes]) => [
      name,
      Buffer.from(bytes, 'latin1').toString('base64'),
    ]),
  );
  await page.evaluate(async (encoded) => {
    for (const [name, base64] of Object.entries(encoded)) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      Module.FS.writeFile(Module.signalFiles.directory + '/' + name, bytes);
    }
    await Module.signalFiles.save();
  }, encoded);
}

// Taps the on-screen key of this code once the program offers it.
export async function tapKey(page, code) {
  const key = page.locator(`#touch-keys [data-code="${code}"]`);
  await key.waitFor({ state: 'visible', timeout: 10000 });
  await key.tap();
}

// Types into the page's text field as a phone's keyboard does (the text, then its Enter key),
// once the program asks for a typed line.
export async function typeIntoField(page, text) {
  const field = page.locator('#touch-text');
  await field.waitFor({ state: 'visible', timeout: 10000 });
  await field.tap();
  if (text !== '') {
    await page.keyboard.insertText(text);
  }
  await page.keyboard.press('Enter');
}

// A picture that differs is kept beside signalscript's, for a person to look at both.
function keepForLooking(edition, shot, directory, canvasUrl) {
  const folder = mkdtempSync(path.join(tmpdir(), `signal-${edition}-${shot}-`));
  copyFileSync(path.join(directory, shot + '.png'), path.join(folder, 'signalscript.png'));
  writeFileSync(path.join(folder, 'page.png'), Buffer.from(canvasUrl.split(',')[1], 'base64'));
  return folder;
}

// Plays the same steps on signalscript and on the page, and checks after each step that
// has a shot that the canvas shows what signalscript shot. A step: `script`, the lines that
// lead signalscript there; `keys`, what the page is typed for it (playwright key names);
// `pause`, milliseconds between those keys; `shot`, a name when the picture is compared;
// `settle(page)`, when given, is awaited after the keys and before the picture is looked at
// (a test that measures the program's timing lets it finish first: see waitForPicture).
// `step.atPage(page)`, when given, runs on the page after the step (for a test's own looks);
// `step.atPage` results come back in order, with signalscript's output.
// `setup(page, browser)`, when given, puts the files in place instead of `files` going straight in.
// `taps`, keys of the page's on-screen keys (by KeyboardEvent code) tapped for a step, after
// its `keys`; `text`, what a phone's keyboard types into the page's text field then.
// `browser` is what openBrowser is given. `beforeLoad`, when given, is a function (or a list of
// them) that runs in the page before any of its scripts.
// An init script (for addInitScript or playSteps' `beforeLoad`): every area put into a canvas
// is recorded in `window.uploads`, in the canvas's pixels.
export function recordUploads() {
  window.uploads = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, ...area) {
    const [x, y, width, height] = area.length === 4 ? area : [0, 0, image.width, image.height];
    window.uploads.push({ x: dx + x, y: dy + y, width, height });
    return put.call(this, image, dx, dy, ...area);
  };
}

export async function playSteps(
  edition,
  files,
  steps,
  { screenshot, setup, browser: kind, beforeLoad } = {},
) {
  const script = steps
    .map((step) => step.script + (step.shot ? `shot ${step.shot}.png\n` : ''))
    .join('');
  const shots = runSignalscript(edition, script, files);
  const browser = await openBrowser(kind);
  const looks = [];
  try {
    for (const script of [beforeLoad ?? []].flat()) {
      await browser.context.addInitScript(script);
    }
    const page = await openEdition(browser, edition);
    if (setup) {
      looks.push(await setup(page, browser));
    } else {
      await putFiles(page, files);
    }
    for (const step of steps) {
      if (step.together) {
        await pressTogether(page, step.keys);
      }
      for (const key of step.together ? [] : step.keys || []) {
        await page.keyboard.press(key);
        await page.waitForTimeout(step.pause ?? 50);
      }
      for (const tap of step.taps || []) {
        await tapKey(page, tap);
        await page.waitForTimeout(step.pause ?? 50);
      }
      if (step.text !== undefined) {
        await typeIntoField(page, step.text);
        await page.waitForTimeout(step.pause ?? 50);
      }
      if (step.settle) {
        await step.settle(page);
      }
      if (step.shot) {
        const picture = readIndexedPng(path.join(shots.directory, step.shot + '.png'));
        const seen = await waitForPicture(page, picture, step.within ?? 10000);
        if (screenshot && step.shot === screenshot.shot) {
          await page.screenshot({ path: screenshot.file });
        }
        if (seen.differing !== 0) {
          const kept = keepForLooking(
            edition,
            step.shot,
            shots.directory,
            await page.evaluate(() => document.getElementById('canvas').toDataURL()),
          );
          throw new Error(
            `${edition}, ${step.shot}: the canvas is not signalscript's shot: ` +
              `${JSON.stringify(seen)}; both are in ${kept}`,
          );
        }
      }
      if (step.atPage) {
        looks.push(await step.atPage(page));
      }
    }
    return { problems: [...browser.problems], looks, output: shots.output };
  } finally {
    await browser.close();
    shots.remove();
  }
}
