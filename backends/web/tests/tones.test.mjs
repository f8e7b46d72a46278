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

for (const edition of ['hi', 'lo']) {
  test(`a phrase's tones on the audio clock agree with signalscript's (${edition})`, async () => {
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
        atPage: (page) => page.evaluate(() => Module.signalTones.slice()),
      },
    ];
    const { problems, looks } = await playSteps(edition, files, steps);
    const [before, recorded] = looks;
    const played = recorded.slice(before).map((tone) => ({
      ...tone,
      tick: Math.floor(tone.programStart * TicksPerSecond + 0.25),
    }));
    assert.equal(played.length, 9, 'the tones of "sos"');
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
    assert.deepEqual(problems, [], 'the browser console');
  });
}
