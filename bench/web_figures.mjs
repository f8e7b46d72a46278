// Figures of the web edition in headless Chromium (bench/README.md), over SIGNAL_BENCH_RUNS
// runs: processor share of all the browser's processes while the page waits at the main
// menu (from the title page on, and again once Chromium's own start-up work is over), while it
// sends at speed 6 and at speed 9; load to the title page on screen; each
// tone's first sound after its due time, recorded from the sound server's null sink; and
// each tone's start against its time on the audio clock. Every figure is printed per run and
// then as its median and range over the runs, with the machine's load beside it. Run by
// bench/web.sh, which starts the sound server (SIGNAL_BENCH_AUDIO=1) and serves the page.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { cpus } from 'node:os';
import { openBrowser, openEdition, putFiles } from '../backends/web/tests/harness.mjs';
import { breakdown, describeBreakdown, lookAtBrowser, processorSeconds } from './browser_processes.mjs';

const Runs = Number(process.env.SIGNAL_BENCH_RUNS || 3);
const Seconds = Number(process.env.SIGNAL_BENCH_SECONDS || 30);
const Audio = process.env.SIGNAL_BENCH_AUDIO === '1';
const ServerPid = process.env.SIGNAL_PULSE_PID;
const ClockTicks = 100; // USER_HZ of /proc/PID/stat
const FastSeconds = 15; // of the share at speed 9
const RecordSeconds = 20; // of the phrase's tones on the audio clock, at the end
const RecorderSettleSeconds = 5;
const MenuSettleSeconds = 5; // after the title page: the page's code is still being compiled
const InaudibleSettleSeconds = 3.5; // after the sound is put out at zero gain
// Chromium's own start-up work goes on for a while after a load: a burst 20 to 35 s after it,
// and the long strings Blink keeps for the page compressed and written to disk (its parked
// strings) at 70 and 90 s. The steady shares start after that, beside the ones from the title
// page on.
const SteadyFromSeconds = 95;
const MonitorRate = 48000; // the null sink's
const Loud = 300; // of 32767: the tone plays at a fifth of full scale, the sink's silence is 0
// Half the course's sine at its full level, which its rising edge reaches halfway through, as
// the window's figure for the course counts it.
const HalfSine = 0.2 * 32767 * 0.5;
const CourseMessage = 'paris paris\r\n';
const CourseTones = 28;
const Phrase = 'sos '.repeat(15) + 'sos\r\n';

function processorTicks(id) {
  const stat = readFileSync(`/proc/${id}/stat`, 'latin1');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

function serverProcessorTime() {
  return ServerPid ? processorTicks(ServerPid) / ClockTicks : 0;
}

function loadAverage() {
  return Number(readFileSync('/proc/loadavg', 'latin1').split(' ')[0]);
}

// The share of one core that the browser's processes (and the sound server) took over the
// given seconds; the load is the machine's one-minute load average at the end.
async function processorShare(browser, page, what, seconds = Seconds) {
  const before = lookAtBrowser(browser.profile);
  const serverBefore = serverProcessorTime();
  const started = performance.now();
  await page.waitForTimeout(seconds * 1000);
  const after = lookAtBrowser(browser.profile);
  const wall = (performance.now() - started) / 1000;
  const share = (100 * (processorSeconds(after) - processorSeconds(before))) / wall;
  const server = (100 * (serverProcessorTime() - serverBefore)) / wall;
  const load = loadAverage();
  console.log(`  processor share, ${what}: ${share.toFixed(2)} % of one core ` +
    `(${after.processes.size} processes, ${wall.toFixed(1)} s; sound server ${server.toFixed(2)} %; ` +
    `load ${load.toFixed(1)})`);
  const parts = breakdown(before, after, wall);
  console.log(describeBreakdown(parts));
  return { share, server, load, parts };
}

// The share of a second window, from SteadyFromSeconds after the load on.
async function steadyShare(browser, page, loadedAt, what) {
  await page.waitForTimeout(Math.max(0, loadedAt + SteadyFromSeconds * 1000 - performance.now()));
  return processorShare(browser, page, `${what}, steady: from ${SteadyFromSeconds} s after the load`);
}

async function press(page, keys, pause = 300) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await page.waitForTimeout(pause);
  }
}

// The null sink's monitor, each chunk stamped on arrival; a sample's time is the earliest that
// the arrivals allow (a chunk can arrive late, never early), in milliseconds since the epoch.
function startMonitor() {
  const recorder = spawn('parec', ['-d', 'out.monitor', '--raw', '--format=s16le',
    '--channels=1', `--rate=${MonitorRate}`, '--latency-msec=2']);
  const chunks = [];
  let samples = 0;
  let start = Infinity;
  recorder.stdout.on('data', (chunk) => {
    const arrived = performance.timeOrigin + performance.now();
    chunks.push(chunk);
    samples += chunk.length / 2;
    start = Math.min(start, arrived - (samples / MonitorRate) * 1000);
  });
  return {
    stop() {
      recorder.kill();
      return { pcm: Buffer.concat(chunks), start };
    },
  };
}

// For each tone due inside the recording, the first loud sample from 20 ms before its due
// time on, after a quiet stretch: how many milliseconds after its due time it sounded.
function soundedAfterDue(recording, tones, level = Loud) {
  const { pcm, start } = recording;
  const count = pcm.length / 2;
  const sampleAt = (epochMs) => Math.round(((epochMs - start) / 1000) * MonitorRate);
  const loud = (i) => Math.abs(pcm.readInt16LE(2 * i)) > level;
  const found = [];
  for (const tone of tones) {
    const from = sampleAt(tone.dueEpoch - 20);
    const until = Math.min(count, sampleAt(tone.dueEpoch + 500));
    if (from < MonitorRate / 10 || until >= count) {
      continue;
    }
    let quiet = true;
    for (let i = from - MonitorRate / 20; i < from && quiet; ++i) {
      quiet = !loud(i);
    }
    let onset = -1;
    for (let i = from; quiet && i < until && onset < 0; ++i) {
      onset = loud(i) ? i : -1;
    }
    if (onset >= 0) {
      found.push({ afterRest: tone.afterRest,
        late: start + (onset / MonitorRate) * 1000 - tone.dueEpoch });
    }
  }
  return found;
}

async function tonesSince(page, first) {
  return page.evaluate((first) => Module.signalTones.slice(first).map((tone) => ({
    ...tone, dueEpoch: performance.timeOrigin + tone.due })), first);
}

// Each tone's first sounding sample, found by a recorder on the speaker's output, against
// the time the tone was put on the audio clock for.
async function loadRecorder(page) {
  await page.evaluate(async () => {
    const source = `registerProcessor('onsets', class extends AudioWorkletProcessor {
      constructor() { super(); this.quiet = 1e9; }
      process(inputs) {
        const channel = inputs[0][0];
        if (channel) {
          for (let i = 0; i < channel.length; ++i) {
            if (Math.abs(channel[i]) > 1e-4) {
              if (this.quiet > 64) this.port.postMessage(currentFrame + i);
              this.quiet = 0;
            } else {
              ++this.quiet;
            }
          }
        }
        return true;
      }
    });`;
    const { context } = Module.signalSpeaker;
    await context.audioWorklet.addModule(URL.createObjectURL(new Blob([source],
      { type: 'application/javascript' })));
  });
}

async function startRecorder(page) {
  await page.evaluate(() => {
    const { context, output } = Module.signalSpeaker;
    const recorder = new AudioWorkletNode(context, 'onsets');
    window.signalOnsets = [];
    recorder.port.onmessage = (event) => window.signalOnsets.push(event.data / context.sampleRate);
    output.connect(recorder);
  });
}

async function toneStarts(page, firstTone) {
  const { tones, onsets, rate } = await page.evaluate(() => ({
    tones: Module.signalTones.slice(), onsets: window.signalOnsets.slice(),
    rate: Module.signalSpeaker.context.sampleRate }));
  const measured = tones.slice(firstTone).filter((tone) => tone.start < onsets.at(-1) + 0.01);
  const frames = measured.map((tone) => {
    const nearest = onsets.reduce((best, t) => (Math.abs(t - tone.start) < Math.abs(best - tone.start) ? t : best));
    return { late: (tone.start - tone.scheduled) * rate, sounding: (nearest - tone.scheduled) * rate };
  });
  const worst = Math.max(...frames.map((f) => Math.abs(f.sounding)));
  const late = Math.max(...frames.map((f) => f.late));
  const afterRest = measured.filter((tone) => tone.afterRest).length;
  console.log(`  tone starts on the audio clock: ${frames.length} tones (${afterRest} after a ` +
    `rest) at ${rate} Hz; first sounding sample within ${worst.toFixed(1)} frames of its time; ` +
    `none started late by more than ${late.toFixed(1)} frames`);
  return { worst, late };
}

async function loadTime(browser) {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const page = await browser.context.newPage();
    await openEdition(browser, 'hi', page);
    times.push(await page.evaluate(() => Module.signalFirstShownAt));
    await page.close();
  }
  times.sort((a, b) => a - b);
  console.log(`  load to the title page on screen: ${times.map((t) => t.toFixed(0)).join(', ')} ms ` +
    `(five loads from the local server, navigation start to the first picture in the canvas)`);
  return times;
}

// The course (signalcorso) sends its stored message "paris paris" by sound: each sine tone's
// first sound from the null sink, at half its level, against its due time.
async function courseTones(browser) {
  const page = await browser.context.newPage();
  await openEdition(browser, 'corso', page);
  await putFiles(page, { 'messaggi.1': CourseMessage });
  await press(page, ['n', 'Shift+A', 'd', 'a', 'Enter'], 150);
  await page.waitForTimeout(1000);
  const monitor = startMonitor();
  await press(page, ['3']);
  await page.waitForFunction(
    (count) => {
      const last = Module.signalTones[count - 1];
      return last && Module.signalSpeaker.context.currentTime > last.start + last.length;
    },
    CourseTones,
    { polling: 100, timeout: 60000 },
  );
  await page.waitForTimeout(1000); // the recording reaches past the last tone's due time
  const tones = await tonesSince(page, 0);
  const sounded = soundedAfterDue(monitor.stop(), tones, HalfSine);
  const onTime = tones.filter((tone) => tone.start === tone.scheduled).length;
  await page.close();
  const list = (found) => found.map((t) => t.late.toFixed(1)).join(' ');
  console.log(`  course, "paris paris": ${tones.length} sine tones, ${onTime} put on the audio ` +
    `clock at their due time; heard at half level after the due time: after a rest ` +
    `${list(sounded.filter((t) => t.afterRest))} ms; the others ` +
    `${list(sounded.filter((t) => !t.afterRest))} ms`);
  return sounded;
}

function describe(label, values) {
  const sorted = [...values].sort((a, b) => a - b);
  const range = (l) => `${l(sorted[0])} to ${l(sorted.at(-1))}`;
  const show = (v) => v.toFixed(2);
  return `${label}: median ${show(sorted[Math.floor((sorted.length - 1) / 2)])}, ` +
    `range ${range(show)} (${sorted.length} values)`;
}

function summary(label, values, unit) {
  if (values.length > 0) {
    console.log(`  ${describe(label, values)}${unit}`);
  }
}

// Chromium's own floor beside the menu: a browser of its own on an empty page that holds a
// suspended AudioContext, as the page's is at the menu, measured the same way.
async function floorShare() {
  const browser = await openBrowser({ audio: Audio });
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    await page.goto('about:blank');
    const loadedAt = performance.now();
    await page.evaluate(async () => {
      window.idleAudio = new AudioContext({ latencyHint: 'interactive' });
      await window.idleAudio.suspend();
    });
    await page.waitForTimeout(MenuSettleSeconds * 1000);
    const what = 'an empty page with a suspended AudioContext';
    const share = await processorShare(browser, page, what);
    return { ...share, steady: await steadyShare(browser, page, loadedAt, what) };
  } finally {
    await browser.close();
  }
}

async function oneRun() {
  const figures = { floor: await floorShare() };
  const browser = await openBrowser({ audio: Audio });
  try {
    // The loads come last: each page left behind keeps its renderer busy for a while (the
    // same site's pages share one), which would be counted at the menu.
    const page = await openEdition(browser, 'hi');
    const loadedAt = performance.now();
    await putFiles(page, { 'messaggi.1': Phrase });
    await press(page, ['Space']);
    await page.waitForTimeout(MenuSettleSeconds * 1000);
    figures.menu = await processorShare(browser, page, 'waiting at the main menu');
    figures.steadyMenu = await steadyShare(browser, page, loadedAt, 'waiting at the main menu');
    const firstSent = await page.evaluate(() => Module.signalTones.length);
    const monitor = Audio ? startMonitor() : null;
    await press(page, ['1', 's', '1', 'Enter', 'Space']);
    figures.sending = await processorShare(browser, page, 'sending at speed 6');
    if (monitor) {
      const sounded = soundedAfterDue(monitor.stop(), await tonesSince(page, firstSent));
      figures.sounded = sounded;
      const list = (tones) => tones.map((t) => t.late.toFixed(1)).join(' ');
      console.log(`  first sound after the due time, from the sink: after a rest ` +
        `${list(sounded.filter((t) => t.afterRest))} ms; the others ` +
        `${list(sounded.filter((t) => !t.afterRest))} ms`);
    }
    await press(page, ['9']);
    figures.fast = await processorShare(browser, page, 'sending at speed 9', FastSeconds);
    await press(page, ['6']);
    // The recorder is no part of the page and costs about as much as the page does: loading
    // its module moves the context's rendering to a thread of its own, and the move itself
    // jolts the audio clock once. So it is loaded only after the page's shares have been
    // taken, and the tones are taken from a while after the move.
    await loadRecorder(page);
    await page.waitForTimeout(RecorderSettleSeconds * 1000);
    await startRecorder(page);
    const firstTone = await page.evaluate(() => Module.signalTones.length);
    await page.waitForTimeout(RecordSeconds * 1000);
    figures.starts = await toneStarts(page, firstTone);
    // The same phrase, its sound put out at zero gain and without the level the page keeps
    // between the tones: the streams, rests and wakes are the same, but the tab is never
    // audible. What this saves is the browser's own work for a sounding tab (in the browser
    // process and the compositor), not the page's. Taken last, with the recorder still
    // listening: taken before it, it put the recorder's onsets 11 to 13 ms off the tones, in
    // each of three runs.
    await page.evaluate(() => {
      Module.signalSpeaker.output.gain.value = 0;
      Module.signalSpeaker.presence.disconnect();
    });
    // The tab stops sounding now, and the browser fades its indicator out 2 s later: not
    // counted.
    await page.waitForTimeout(InaudibleSettleSeconds * 1000);
    figures.inaudible = await processorShare(browser, page,
      'sending at speed 6, the sound at zero gain', FastSeconds);
    await page.close();
    if (Audio) {
      figures.course = await courseTones(browser);
    }
    figures.loads = await loadTime(browser);
    if (browser.problems.length > 0) {
      console.log('  browser console:', browser.problems);
    }
  } finally {
    await browser.close();
  }
  return figures;
}

console.log(`${cpus().length} processors; sound ${Audio ? 'through a PulseAudio server of ' +
  'its own (a null sink at 48 kHz), Chromium not muted' : 'muted (no PulseAudio server)'}`);
const runs = [];
for (let run = 1; run <= Runs; ++run) {
  console.log(`run ${run} (load ${loadAverage().toFixed(1)}):`);
  runs.push(await oneRun());
}
console.log(`over ${Runs} runs:`);
const all = (pick) => runs.flatMap(pick);
summary(`processor share at the menu, from ${MenuSettleSeconds} s after the title page`,
  all((r) => r.menu.share), ' %');
summary(`processor share at the menu, steady: from ${SteadyFromSeconds} s after the load`,
  all((r) => r.steadyMenu.share), ' %');
summary(`processor share of an empty page, a suspended AudioContext, from ${MenuSettleSeconds} s`,
  all((r) => r.floor.share), ' %');
summary(`processor share of an empty page, a suspended AudioContext, steady: from ` +
  `${SteadyFromSeconds} s`, all((r) => r.floor.steady.share), ' %');
summary('processor share sending at speed 6', all((r) => r.sending.share), ' %');
summary('processor share sending at speed 6, the sound at zero gain',
  all((r) => r.inaudible.share), ' %');
summary('processor share sending at speed 9', all((r) => r.fast.share), ' %');
summary('sound server at the menu', all((r) => r.menu.server), ' %');
summary('sound server sending at speed 6', all((r) => r.sending.server), ' %');
summary('load average during the shares',
  all((r) => [r.menu.load, r.steadyMenu.load, r.sending.load, r.fast.load, r.inaudible.load]), '');
summary('load to the title page', all((r) => r.loads), ' ms');
summary('first sound after the due time, tones after a rest',
  all((r) => (r.sounded || []).filter((t) => t.afterRest).map((t) => t.late)), ' ms');
summary('first sound after the due time, the other tones',
  all((r) => (r.sounded || []).filter((t) => !t.afterRest).map((t) => t.late)), ' ms');
summary('course, first sound after the due time, tones after a rest',
  all((r) => (r.course || []).filter((t) => t.afterRest).map((t) => t.late)), ' ms');
summary('course, first sound after the due time, the other tones',
  all((r) => (r.course || []).filter((t) => !t.afterRest).map((t) => t.late)), ' ms');
summary('tone start on the audio clock, worst', all((r) => r.starts.worst), ' frames');
