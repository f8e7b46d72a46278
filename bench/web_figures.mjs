// Figures of the web edition in headless Chromium (bench/README.md): processor share while
// the page waits at the main menu and while it sends at speed 6, load to the title page on
// screen, and each tone's start against its time on the audio clock. Run by bench/web.sh.
import { readFileSync, readdirSync } from 'node:fs';
import { openBrowser, openEdition, putFiles } from '../backends/web/tests/harness.mjs';

const Seconds = Number(process.env.SIGNAL_BENCH_SECONDS || 30);
const ClockTicks = 100; // USER_HZ of /proc/PID/stat
const RecordSeconds = 20; // of the phrase's tones, after the processor share sending
const RecorderSettleSeconds = 5;

// Processor time (seconds) of every process of this browser: all of them carry its profile
// folder on their command line, or are started by one that does.
function browserProcessorTime(profile) {
  const processes = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'latin1');
      const stat = readFileSync(`/proc/${entry}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      processes.set(entry, { command, parent: fields[1], ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // ended meanwhile
    }
  }
  const ours = new Set([...processes].filter(([, p]) => p.command.includes(profile)).map(([id]) => id));
  for (let grown = true; grown;) {
    grown = false;
    for (const [id, p] of processes) {
      if (!ours.has(id) && ours.has(p.parent)) {
        ours.add(id);
        grown = true;
      }
    }
  }
  let ticks = 0;
  ours.forEach((id) => { ticks += processes.get(id).ticks; });
  return { seconds: ticks / ClockTicks, count: ours.size };
}

async function processorShare(browser, page, what) {
  const before = browserProcessorTime(browser.profile);
  const started = performance.now();
  await page.waitForTimeout(Seconds * 1000);
  const after = browserProcessorTime(browser.profile);
  const wall = (performance.now() - started) / 1000;
  const share = (100 * (after.seconds - before.seconds)) / wall;
  console.log(`processor share, ${what}: ${share.toFixed(2)} % of one core ` +
    `(${after.count} processes, ${wall.toFixed(1)} s)`);
}

async function press(page, keys, pause = 300) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await page.waitForTimeout(pause);
  }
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
  console.log(`tone starts: ${frames.length} tones at ${rate} Hz; first sounding sample within ` +
    `${worst.toFixed(1)} frames of its time on the audio clock; none started late by more than ` +
    `${late.toFixed(1)} frames`);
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
  console.log(`load to the title page on screen: ${times.map((t) => t.toFixed(0)).join(', ')} ms ` +
    `(five loads from the local server, navigation start to the first picture in the canvas)`);
}

const browser = await openBrowser();
try {
  await loadTime(browser);
  const page = await openEdition(browser, 'hi');
  await putFiles(page, { 'messaggi.1': 'sos sos sos sos sos sos sos sos sos sos\r\n' });
  await press(page, ['Space']);
  await page.waitForTimeout(2000);
  await processorShare(browser, page, 'waiting at the main menu');
  await press(page, ['1', 's', '1', 'Enter', 'Space']);
  await processorShare(browser, page, 'sending at speed 6');
  // The recorder is no part of the page and costs about as much as the page does: loading its
  // module moves the context's rendering to a thread of its own, and the move itself jolts
  // the audio clock once. So it is loaded only after the page's share has been taken, and the
  // tones are taken from a while after the move.
  await loadRecorder(page);
  await page.waitForTimeout(RecorderSettleSeconds * 1000);
  await startRecorder(page);
  const firstTone = await page.evaluate(() => Module.signalTones.length);
  await page.waitForTimeout(RecordSeconds * 1000);
  await toneStarts(page, firstTone);
  if (browser.problems.length > 0) {
    console.log('browser console:', browser.problems);
  }
} finally {
  await browser.close();
}
