// Processor time of one Chromium's processes and threads, from /proc: every process whose
// command line holds the browser's profile folder, and their children. A process is named by
// its kind (the browser itself, the renderer, the GPU process, each utility service), a
// thread by its kind and its name (comm), so that two looks can be set side by side and
// what took the time between them printed, process by process and thread by thread.
import { readFileSync, readdirSync } from 'node:fs';

const ClockTicks = 100; // USER_HZ of /proc/PID/stat

function statFields(path) {
  const stat = readFileSync(path, 'latin1');
  const close = stat.lastIndexOf(')');
  const name = stat.slice(stat.indexOf('(') + 1, close);
  const fields = stat.slice(close + 2).split(' ');
  return { name, parent: fields[1], ticks: Number(fields[11]) + Number(fields[12]) };
}

// 'browser', 'renderer', 'gpu-process', or a utility's service ('audio', 'network', ...).
function processKind(args) {
  const option = (name) => {
    const found = args.find((arg) => arg.startsWith(`--${name}=`));
    return found ? found.slice(name.length + 3) : null;
  };
  const type = option('type');
  if (type === null) {
    return 'browser';
  }
  const service = option('utility-sub-type');
  if (type === 'utility' && service) {
    return service.replace(/\.mojom\..*$/, '').replace(/^.*\./, '');
  }
  return type;
}

function readProcesses() {
  const processes = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    try {
      // A child of Chromium rewrites its command line as one string, the arguments split by blanks.
      const args = readFileSync(`/proc/${entry}/cmdline`, 'latin1').split(/[\0 ]/);
      processes.set(entry, { args, ...statFields(`/proc/${entry}/stat`) });
    } catch {
      // ended meanwhile
    }
  }
  return processes;
}

function threadsOf(id) {
  const threads = [];
  try {
    for (const tid of readdirSync(`/proc/${id}/task`)) {
      try {
        threads.push({ tid, ...statFields(`/proc/${id}/task/${tid}/stat`) });
      } catch {
        // ended meanwhile
      }
    }
  } catch {
    // the process ended meanwhile
  }
  return threads;
}

// One look: per process id its kind and ticks, per thread id its process kind, name and ticks.
export function lookAtBrowser(profile) {
  const processes = readProcesses();
  const ours = new Set(
    [...processes].filter(([, p]) => p.args.join(' ').includes(profile)).map(([id]) => id),
  );
  for (let grown = true; grown; ) {
    grown = false;
    for (const [id, p] of processes) {
      if (!ours.has(id) && ours.has(p.parent)) {
        ours.add(id);
        grown = true;
      }
    }
  }
  const look = { processes: new Map(), threads: new Map() };
  for (const id of ours) {
    const p = processes.get(id);
    const kind = processKind(p.args);
    look.processes.set(id, { kind, ticks: p.ticks });
    for (const thread of threadsOf(id)) {
      look.threads.set(thread.tid, { kind, name: thread.name, ticks: thread.ticks });
    }
  }
  return look;
}

export function processorSeconds(look) {
  let ticks = 0;
  look.processes.forEach((p) => {
    ticks += p.ticks;
  });
  return ticks / ClockTicks;
}

// Seconds of processor time per key between two looks, the keys made by `keyOf` from what a
// look holds; a process or thread that began between them counts from zero, one that ended
// is left out (its time cannot be read any more).
function spentBy(before, after, keyOf) {
  const spent = new Map();
  for (const [id, now] of after) {
    const ticks = now.ticks - (before.get(id)?.ticks ?? 0);
    const key = keyOf(now);
    spent.set(key, (spent.get(key) ?? 0) + ticks / ClockTicks);
  }
  return spent;
}

// Shares of one core over `wall` seconds, largest first: per process kind, and the threads
// that took at least `least` per cent, named "kind/thread".
export function breakdown(before, after, wall, least = 0.05) {
  const shares = (spent) =>
    [...spent]
      .map(([name, seconds]) => ({ name, share: (100 * seconds) / wall }))
      .sort((a, b) => b.share - a.share);
  return {
    processes: shares(spentBy(before.processes, after.processes, (p) => p.kind)),
    threads: shares(spentBy(before.threads, after.threads, (t) => `${t.kind}/${t.name}`)).filter(
      (t) => t.share >= least,
    ),
  };
}

export function describeBreakdown({ processes, threads }) {
  const list = (shares) => shares.map((s) => `${s.name} ${s.share.toFixed(2)}`).join(', ');
  return `    by process: ${list(processes)}\n    by thread: ${list(threads)}`;
}
