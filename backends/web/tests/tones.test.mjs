// Every tone of a phrase is put on the audio clock as signalscript's tone log has it: the
// same pitch, the same length and the same start, tick for tick, and none late. The PC's
// clock counts hundredths of a second from its ticks, so a wait lasts one tick more or less
// depending on the tick it starts on: signalscript is started on the page's first tick.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { playSteps, runSignalscript } from './harness.mjs';

const TicksPerSecond = 1193182 / 65536;
const files = { 'messaggi.1': 'sos\r\n' };

function speedNine(hi) {
  return {
    script:
      'key 3\nuntil Suono\nkey Return\nuntil Trascrizione\nkey Return\nuntil Velocita\n' +
      'key 9\n' +
      (hi ? 'until diurna\nkey Return\n' : '') +
      'until Termine trasmissioni\n',
    keys: ['3', 'Enter', 'Enter', '9', ...(hi ? ['Enter'] : [])],
    pause: 400,
  };
}

const ToPhrase = 'key Space\nuntil Termine trasmissioni\n';
const ChooseMessage =
  'key 1\nuntil Vuoi scegliere\nkey s\nuntil Quale vuoi\ntype 1\n' +
  'key Return\nuntil Pronto a trasmettere\n';

// The phrase's tones in signalscript's log, with starts in ticks of the program's clock.
function loggedPhrase(edition, waitBeforeSpace) {
  const script =
    ToPhrase +
    speedNine(edition === 'hi').script +
    ChooseMessage +
    `wait ${waitBeforeSpace.toFixed(4)}\ntones\nkey Space\nuntil rispondere\ntones\n`;
  const run = runSignalscript(edition, script, files);
  run.remove();
  const lines = run.output.split('\n').filter((line) => line.startsWith('tone '));
  return lines.map((line) => {
    const [, , , , start, , hertz, , ticks] = line.split(' ');
    return {
      tick: Math.round(Number(start) * TicksPerSecond),
      hertz: Number(hertz),
      ticks: Number(ticks),
    };
  });
}

// signalscript's phrase with its first tone on the given tick of the clock.
function loggedPhraseFrom(edition, firstTick) {
  const near = Math.max(0, (firstTick - loggedPhrase(edition, 0)[0].tick) / TicksPerSecond);
  for (let step = 0; step <= 40; ++step) {
    const wait = near + (step % 2 ? 1 : -1) * Math.ceil(step / 2) * 0.01;
    if (wait < 0) {
      continue;
    }
    const logged = loggedPhrase(edition, wait);
    if (logged[0].tick === firstTick) {
      return logged;
    }
  }
  throw new Error('signalscript cannot start the phrase on tick ' + firstTick);
}

// Counts the source nodes the page makes, from before it loads.
function countSources() {
  window.signalSources = 0;
  const make = BaseAudioContext.prototype.createOscillator;
  BaseAudioContext.prototype.createOscillator = function () {
    ++window.signalSources;
    return make.call(this);
  };
}

// Listens to the speaker's output on the audio clock: for each tone as it is put there, the
// loudest sample of the stretch rendered (23 ms at 44.1 kHz) looked at once in its middle
// and once just after its end. A few looks only: an analyser read many times a second made
// tones start late on the audio clock.
function listen() {
  const { context, output } = Module.signalSpeaker;
  const analyser = context.createAnalyser();
  analyser.fftSize = 1024;
  output.connect(analyser);
  const data = new Float32Array(analyser.fftSize);
  window.signalHeard = [];
  const lookAt = (audioTime) =>
    setTimeout(
      () => {
        const at = context.currentTime;
        analyser.getFloatTimeDomainData(data);
        window.signalHeard.push({ at, peak: Math.max(...data.map(Math.abs)) });
      },
      Math.max(0, (audioTime - context.currentTime) * 1000),
    );
  const tones = Module.signalTones;
  tones.push = (tone) => {
    lookAt(tone.start + tone.length / 2);
    lookAt(tone.start + tone.length + 0.045);
    return Array.prototype.push.call(tones, tone);
  };
}

// Each tone is heard, and the speaker is silent in the gaps between them and after the last:
// the looks whose stretch lies wholly inside a tone or a gap, with a margin of a render
// quantum or two. The tones' own starts and lengths are taken, late or not.
function checkHeard(tones, heard) {
  const within = (from, to) => heard.filter((look) => look.at > from && look.at < to);
  const sounding = tones.flatMap((tone) =>
    within(tone.start + 0.03, tone.start + tone.length - 0.01),
  );
  const gaps = tones.map((tone, i) => [
    tone.start + tone.length + 0.03,
    i + 1 < tones.length ? tones[i + 1].start - 0.01 : tone.start + tone.length + 0.2,
  ]);
  const quiet = gaps.flatMap(([from, to]) => within(from, to));
  assert.ok(sounding.length >= tones.length / 2, `looks inside the tones: ${sounding.length}`);
  assert.ok(quiet.length >= 1, `looks between them: ${quiet.length}`);
  const peaks = (looks) => looks.map((look) => look.peak.toFixed(3)).join(' ');
  assert.ok(
    sounding.every((look) => look.peak > 0.05),
    `heard inside the tones: ${peaks(sounding)}`,
  );
  assert.ok(
    quiet.every((look) => look.peak < 0.001),
    `silent between: ${peaks(quiet)}`,
  );
}

// The steps from the title page to the phrase sent at speed 9, and what the page holds then:
// the tones put on the audio clock before the phrase and after it, and with `listening` what
// the speaker's output was heard to do and how many oscillators the page made.
async function sendPhrase(edition, listening) {
  let tonesBefore = 0;
  const steps = [
    { script: ToPhrase, keys: ['Space'], shot: 'menu' },
    { ...speedNine(edition === 'hi'), shot: 'speed-9' },
    {
      script: ChooseMessage,
      keys: ['1', 's', '1', 'Enter'],
      pause: 300,
      atPage: async (page) => {
        tonesBefore = await page.evaluate(() => Module.signalTones.length);
        if (listening) {
          await page.evaluate(listen);
        }
        return tonesBefore;
      },
    },
    {
      script: 'key Space\nuntil rispondere\nwait 0.5\n',
      keys: ['Space'],
      // The phrase is sent and heard out before the canvas is read.
      settle: (page) =>
        page
          .waitForFunction(
            (before) => {
              const tones = Module.signalTones;
              const last = tones[before + 8];
              return last && Module.signalSpeaker.context.currentTime > last.start + last.length;
            },
            tonesBefore,
            { polling: 100, timeout: 20000 },
          )
          .catch((timeout) => timeout), // counted below
      shot: 'phrase-sent',
      within: 20000,
      atPage: (page) =>
        page.evaluate(() => ({
          tones: Module.signalTones.slice(),
          heard: window.signalHeard?.slice(),
          sources: window.signalSources,
        })),
    },
  ];
  const { problems, looks } = await playSteps(edition, files, steps, {
    beforeLoad: listening ? countSources : undefined,
  });
  const [before, { tones, heard, sources }] = looks;
  const played = tones.slice(before).map((tone) => ({
    ...tone,
    tick: Math.floor(tone.programStart * TicksPerSecond + 0.25),
  }));
  assert.equal(played.length, 9, 'the tones of "sos"');
  assert.deepEqual(problems, [], 'the browser console');
  return { played, heard, sources };
}

for (const edition of ['hi', 'lo']) {
  test(`a phrase's tones on the audio clock agree with signalscript's (${edition})`, async () => {
    const { played } = await sendPhrase(edition, false);
    const logged = loggedPhraseFrom(edition, played[0].tick);
    assert.deepEqual(
      played.map((tone) => tone.tick - played[0].tick),
      logged.map((tone) => tone.tick - logged[0].tick),
      'starts, in ticks after the first',
    );
    played.forEach((tone, i) => {
      assert.equal(tone.hertz, logged[i].hertz, `tone ${i}: pitch`);
      assert.ok(
        Math.abs(tone.length * TicksPerSecond - logged[i].ticks) < 0.01,
        `tone ${i}: length`,
      );
      assert.equal(tone.start, tone.scheduled, `tone ${i}: started when it was due`);
    });
  });
}

// Apart from the test above: the analyser read on the page's thread can make a tone start a
// little late on the audio clock, which that test counts.
test("the speaker sounds a phrase's tones from one oscillator, silent between them", async () => {
  const { played, heard, sources } = await sendPhrase('hi', true);
  checkHeard(played, heard);
  assert.equal(sources, 1, 'oscillators made');
});
