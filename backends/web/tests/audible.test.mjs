// Between the letters of a slow phrase the tab sounds on: the page's output keeps a level far
// below hearing but over what Chromium counts as sound, and its resting context wakes again
// before Chromium's hold of the tab's sounding state runs out. Chromium redraws its window
// each time a tab starts and stops sounding, which cost more than the page while it sent at
// speed 6. The tones themselves sound as before, and after the phrase the context rests.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, openEdition, putFiles } from './harness.mjs';

const HoldMs = 2000; // how long Chromium holds a tab as sounding after its output stops
// A wake for the level alone, from the context's start to its rest: the browser counts its
// sound some 70 ms after the stream starts.
const WakeMs = 230;
const Silence = 10 ** (-72.25 / 20); // the level under which Chromium counts an output silent
const Inaudible = 10 ** (-60 / 20);
const LookSeconds = 2048 / 44100; // what the analyser holds
// Two letters a word gap apart, the longest gap of a phrase at speed 6.
const Message = { 'messaggi.1': 'e e\r\n' };

// Every node the page connects to the output also feeds an analyser: the test hears what
// reaches the speaker, whatever the page's graph is.
function tapOutput() {
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      if (!window.signalTap) {
        window.signalTap = target.context.createAnalyser();
        window.signalTap.fftSize = 2048;
      }
      connect.call(this, window.signalTap);
    }
    return connect.call(this, target, ...rest);
  };
}

// Records the context's states as they change, and looks at the output in the middle of each
// tone and a while after each wake of the context: its level, and its loudest frequency.
// Returns how many tones were put on the audio clock before.
function watchSpeaker(lookSeconds) {
  const { context } = Module.signalSpeaker;
  const tap = window.signalTap;
  const samples = new Float32Array(tap.fftSize);
  const spectrum = new Float32Array(tap.frequencyBinCount);
  window.signalStates = [{ at: performance.now(), state: context.state }];
  window.signalLooks = [];
  const look = () => {
    tap.getFloatTimeDomainData(samples);
    tap.getFloatFrequencyData(spectrum);
    const squares = samples.reduce((sum, value) => sum + value * value, 0);
    const loudest = spectrum.indexOf(Math.max(...spectrum));
    window.signalLooks.push({
      at: context.currentTime,
      state: context.state,
      rms: Math.sqrt(squares / samples.length),
      peak: Math.max(...samples.map(Math.abs)),
      hertz: (loudest * context.sampleRate) / tap.fftSize,
    });
  };
  context.addEventListener('statechange', () => {
    window.signalStates.push({ at: performance.now(), state: context.state });
    if (context.state === 'running') {
      setTimeout(look, 120);
    }
  });
  const tones = Module.signalTones;
  tones.push = (tone) => {
    const middle = tone.start + tone.length / 2 + lookSeconds / 2;
    setTimeout(look, Math.max(0, (middle - context.currentTime) * 1000));
    return Array.prototype.push.call(tones, tone);
  };
  return tones.length;
}

// From the title page to "Pronto a trasmettere" before message 1.
async function toThePhrase(page) {
  for (const key of ['Space', '1', 's', '1', 'Enter']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(300);
  }
}

// The longest stretch, in milliseconds of the page's clock, that the context stood suspended
// between two times.
function longestRest(states, from, to) {
  let longest = 0;
  let restingSince = null;
  for (const { at, state } of states) {
    if (state !== 'running' && restingSince === null) {
      restingSince = Math.max(at, from);
    } else if (state === 'running' && restingSince !== null) {
      longest = Math.max(longest, Math.min(at, to) - restingSince);
      restingSince = null;
    }
  }
  return restingSince === null ? longest : Math.max(longest, to - restingSince);
}

test('the tab sounds on through the gaps of a phrase at speed 6, far below hearing', async () => {
  const browser = await openBrowser();
  try {
    await browser.context.addInitScript(tapOutput);
    const page = await openEdition(browser, 'hi');
    await putFiles(page, Message);
    await toThePhrase(page);
    const before = await page.evaluate(watchSpeaker, LookSeconds);
    await page.keyboard.press('Space');
    await page.waitForFunction((count) => Module.signalTones.length === count, before + 2, {
      timeout: 20000,
    });
    const lastEnd = await page.evaluate(() => {
      const tone = Module.signalTones.at(-1);
      return tone.due + tone.length * 1000;
    });
    // After the phrase the context rests again, for good: 6 s of presence after the last tone
    // and the rest after it are over by then.
    await page.waitForFunction((until) => performance.now() > until, lastEnd + 9000, {
      polling: 200,
      timeout: 20000,
    });
    const settled = await page.evaluate(() => window.signalStates.length);
    await page.waitForTimeout(2000);
    const { tones, states, looks } = await page.evaluate(
      (before) => ({
        tones: Module.signalTones.slice(before),
        states: window.signalStates.slice(),
        looks: window.signalLooks.slice(),
      }),
      before,
    );

    tones.forEach((tone, i) => assert.equal(tone.start, tone.scheduled, `tone ${i} on time`));
    const rest = longestRest(states, tones[0].due, tones[1].due);
    assert.ok(rest < HoldMs, `the longest rest between the letters: ${rest.toFixed(0)} ms`);
    assert.equal(states.at(-1).state, 'suspended', 'the context rests after the phrase');
    assert.equal(states.length, settled, 'and stays at rest');

    const inside = (look, tone) =>
      look.at - LookSeconds > tone.start + 0.005 && look.at < tone.start + tone.length - 0.005;
    const near = (look, tone) =>
      look.at > tone.start - 0.01 && look.at - LookSeconds < tone.start + tone.length + 0.03;
    const sounding = looks.filter((look) => tones.some((tone) => inside(look, tone)));
    const between = looks.filter(
      (look) => look.state === 'running' && !tones.some((tone) => near(look, tone)),
    );
    const shown = (list) =>
      list.map((look) => `${look.rms.toExponential(2)} at ${look.hertz.toFixed(0)} Hz`).join(', ');
    assert.ok(sounding.length >= 1, `looks inside the tones: ${sounding.length}`);
    for (const look of sounding) {
      assert.ok(look.rms > 0.16 && look.rms < 0.18, `a tone's level: ${shown([look])}`);
      assert.ok(Math.abs(look.hertz - 1000) < 25, `a tone's pitch: ${shown([look])}`);
    }
    assert.ok(between.length >= 2, `looks between the letters: ${between.length}`);
    for (const look of between) {
      assert.ok(look.rms > Silence, `counted as sound between the letters: ${shown([look])}`);
      assert.ok(look.peak < Inaudible, `far below hearing: ${shown([look])}`);
    }
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});

// Sends a phrase at a speed and records the context's states; resolves with the phrase's
// tones and the states, once the context has rested for `afterMs` after the last tone.
async function sendAndWatch(page, speedKey, tones, afterMs) {
  const before = await page.evaluate(watchSpeaker, LookSeconds);
  await page.keyboard.press('Space');
  await page.keyboard.press(speedKey); // the first signal's wait takes it at once
  await page.waitForFunction((count) => Module.signalTones.length === count, before + tones, {
    polling: 200,
    timeout: 40000,
  });
  await page.waitForTimeout(afterMs);
  return page.evaluate(
    (before) => ({ tones: Module.signalTones.slice(before), states: window.signalStates.slice() }),
    before,
  );
}

const wakesBetween = (states, from, to) =>
  states.filter(({ at, state }) => state === 'running' && at > from && at < to).length;

// The longest stretch that the context ran between two times for the level alone: no tone
// came while it ran, nor woke it.
function longestRun(states, tones, from, to) {
  const toneIn = (start, end) => tones.some((tone) => tone.due > start - 50 && tone.due < end);
  let longest = 0;
  states.forEach(({ at, state }, i) => {
    const next = states[i + 1];
    if (state === 'running' && next && at > from && next.at < to && !toneIn(at, next.at)) {
      longest = Math.max(longest, next.at - at);
    }
  });
  return longest;
}

// The tab sounds on through the longest gap at a slow speed too, for as long as the tones'
// spacing asks; a wake for the level lasts little longer than the browser takes to hear it;
// and once the phrase's last gap is over and the program waits for a key, the context rests
// for good.
test('the tab sounds on through the gaps at a slow speed, waking no more than it must', async () => {
  const cases = [
    { phrase: 'i e', speedKey: '3', tones: 3, gap: [1, 2], after: 2 },
    { phrase: 'ee', speedKey: '6', tones: 2, gap: [0, 1], after: 1 },
  ];
  for (const { phrase, speedKey, tones: count, gap, after } of cases) {
    const browser = await openBrowser();
    try {
      await browser.context.addInitScript(tapOutput);
      const page = await openEdition(browser, 'hi');
      await putFiles(page, { 'messaggi.1': phrase + '\r\n' });
      await toThePhrase(page);
      const { tones, states } = await sendAndWatch(page, speedKey, count, 7000);
      const what = `"${phrase}" at speed ${speedKey}`;
      tones.forEach((tone, i) => assert.equal(tone.start, tone.scheduled, `${what}: tone ${i}`));
      const [first, second] = gap.map((i) => tones[i]);
      const from = first.due + first.length * 1000;
      const rest = longestRest(states, from, second.due);
      assert.ok(rest < HoldMs, `${what}: the longest rest in the gap: ${rest.toFixed(0)} ms`);
      const run = longestRun(states, tones, tones[0].due, Infinity);
      assert.ok(run > 0 && run < WakeMs, `${what}: the longest wake for the level: ${run} ms`);
      const last = tones.at(-1);
      const end = last.due + last.length * 1000;
      assert.equal(states.at(-1).state, 'suspended', `${what}: the context rests after it`);
      const wakesAfter = wakesBetween(states, end, Infinity);
      assert.ok(wakesAfter <= after, `${what}: wakes after the last tone: ${wakesAfter}`);
      assert.deepEqual(browser.problems, [], 'the browser console');
    } finally {
      await browser.close();
    }
  }
});

// The context takes this long to wake from every rest, as a slow sound device may.
function slowWakes() {
  const resume = AudioContext.prototype.resume;
  AudioContext.prototype.resume = function () {
    return new Promise((resolve) => setTimeout(resolve, 2500)).then(() => resume.call(this));
  };
}

test('a tone that comes while the context wakes from a rest is still put on the audio clock', async () => {
  const browser = await openBrowser();
  try {
    await browser.context.addInitScript(slowWakes);
    const page = await openEdition(browser, 'hi');
    await putFiles(page, { 'messaggi.1': 's\r\n' });
    await toThePhrase(page);
    // The sound starts with the first key, slowly too, and rests 0.25 s after.
    await page.waitForTimeout(3500);
    const before = await page.evaluate(() => {
      const { context } = Module.signalSpeaker;
      return context.state === 'suspended' ? Module.signalTones.length : -1;
    });
    assert.ok(before >= 0, 'the context rests before the phrase');
    await page.keyboard.press('Space');
    // The second dot comes 1.9 s after the first, which woke the context.
    await page.waitForTimeout(6000);
    const tones = await page.evaluate((before) => Module.signalTones.length - before, before);
    assert.equal(tones, 3, 'the dots of "s" put on the audio clock');
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});
