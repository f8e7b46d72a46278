// The page around the trainer: the choice of edition, the sound notice, full screen, and the
// panel of message files (list, import, export). The program itself is signal.js.
'use strict';

(function () {
  const programNames = { hi: 'SIGNALHI', lo: 'SIGNALLO', corso: 'Corso di segnalazione' };
  const asked = new URLSearchParams(location.search).get('edition');
  const edition = Object.hasOwn(programNames, asked || '') ? asked : 'hi';
  const programName = programNames[edition];
  const canvas = document.getElementById('canvas');
  const screen = document.getElementById('screen');
  const list = document.getElementById('message-list');
  const importInput = document.getElementById('import');
  const importResult = document.getElementById('import-result');

  document.title = programName;
  document.getElementById('title').textContent = programName;
  document.getElementById('icon').href = 'signal' + edition + '.png';
  document.getElementById('edition-' + edition).setAttribute('aria-current', 'page');
  if (edition === 'lo') {
    canvas.width = 320;
    canvas.height = 200;
  }

  // --- Message files -------------------------------------------------------------------------

  const MaxFileSize = 1 << 20; // the program reads no larger file
  const ControlZ = 0x1a;
  const MessageName = /^messaggi\.([0-9]+)$/i;
  const TemporaryName = /^messtemp\./i;
  // A temporary file older than this is left from a tab closed while writing, not a write
  // under way.
  const StaleTemporaryMs = 10000;

  // Code page 437 from 128 on, for showing phrases as the program shows them.
  const HighCodePage =
    'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓' +
    '╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

  function codePageText(bytes) {
    let text = '';
    for (const byte of bytes) {
      text += byte < 128 ? String.fromCharCode(byte) : HighCodePage[byte - 128];
    }
    return text;
  }

  function files() {
    return Module.signalFiles;
  }

  function path(name) {
    return files().directory + '/' + name;
  }

  function directoryNames() {
    return Module.FS.readdir(files().directory).filter((name) => name !== '.' && name !== '..');
  }

  // The messages as the program counts them: one per number, the lower-case name first.
  function messages() {
    const byNumber = new Map();
    for (const name of directoryNames()) {
      const match = MessageName.exec(name);
      if (!match) {
        continue;
      }
      const number = Number(match[1]);
      const known = byNumber.get(number);
      if (!known || name === 'messaggi.' + match[1]) {
        byNumber.set(number, name);
      }
    }
    return [...byNumber.entries()].sort((a, b) => a[0] - b[0]);
  }

  function phrasesOf(bytes) {
    let end = bytes.indexOf(ControlZ);
    if (end < 0) {
      end = bytes.length;
    }
    const text = codePageText(bytes.subarray(0, end));
    const lines = text.split(/\r\n|\r|\n/);
    if (lines.length > 0 && lines[lines.length - 1] === '') {
      lines.pop();
    }
    return lines;
  }

  function exportFile(name) {
    const bytes = Module.FS.readFile(path(name));
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The course's files: each learner's record (and its CSV export) and each badge test's sheet,
  // a PDF that opens in the browser's own viewer, to print.
  const CourseFile = /^(corso\.|prova\.)/;

  function openSheet(name) {
    const bytes = Module.FS.readFile(path(name));
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
    window.open(url, '_blank');
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function refreshCourseFiles() {
    const courseList = document.getElementById('course-file-list');
    courseList.replaceChildren();
    for (const name of directoryNames().filter((name) => CourseFile.test(name)).sort()) {
      const item = document.createElement('li');
      item.dataset.name = name;
      const title = document.createElement('span');
      title.className = 'name';
      title.textContent = name;
      item.appendChild(title);
      if (name.endsWith('.pdf')) {
        const print = document.createElement('button');
        print.type = 'button';
        print.textContent = 'Apri e stampa';
        print.addEventListener('click', () => openSheet(name));
        item.appendChild(print);
      }
      const download = document.createElement('button');
      download.type = 'button';
      download.textContent = 'Scarica';
      download.title = 'Scarica ' + name;
      download.addEventListener('click', () => exportFile(name));
      item.appendChild(download);
      courseList.appendChild(item);
    }
    document.getElementById('course-files').hidden = edition !== 'corso';
  }

  function refreshList() {
    if (!files()) {
      return;
    }
    refreshCourseFiles();
    list.replaceChildren();
    const found = messages();
    if (found.length === 0) {
      const empty = document.createElement('li');
      empty.textContent = 'Nessun messaggio.';
      list.appendChild(empty);
    }
    for (const [number, name] of found) {
      const item = document.createElement('li');
      item.dataset.name = name;
      const title = document.createElement('span');
      title.className = 'name';
      title.textContent = number + '. ' + name;
      let phrases = [];
      try {
        phrases = phrasesOf(Module.FS.readFile(path(name)));
      } catch (error) {
        phrases = ['(non si può leggere)'];
      }
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Esporta';
      button.title = 'Scarica ' + name;
      button.addEventListener('click', () => exportFile(name));
      const first = document.createElement('span');
      first.className = 'first';
      first.textContent = phrases.length + (phrases.length === 1 ? ' frase' : ' frasi') +
        (phrases.length > 0 ? ': ' + phrases[0] : '');
      item.append(title, button, first);
      list.appendChild(item);
    }
  }

  // Why a file cannot be a message, or null when it can.
  function refusal(bytes) {
    if (bytes.length > MaxFileSize) {
      return 'è più grande di 1 MB';
    }
    for (let i = 0; i < bytes.length && bytes[i] !== ControlZ; ++i) {
      const byte = bytes[i];
      if (byte < 32 && byte !== 9 && byte !== 10 && byte !== 13) {
        return 'non è un file di testo (byte ' + byte + ' alla posizione ' + (i + 1) + ')';
      }
    }
    return null;
  }

  function writeUnderWay() {
    const now = Date.now();
    return directoryNames().some((name) =>
      TemporaryName.test(name) && now - Module.FS.stat(path(name)).mtime.getTime() < StaleTemporaryMs);
  }

  // The lowest number no name in the folder uses, in any letter case, as the editor takes it.
  function firstFreeNumber() {
    const taken = new Set(directoryNames().map((name) => name.toLowerCase()));
    let number = 1;
    while (taken.has('messaggi.' + number)) {
      ++number;
    }
    return number;
  }

  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // A file goes in as it is, under the next free number, and is in IndexedDB before the page
  // says so; when anything fails it is taken out again.
  async function importFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const why = refusal(bytes);
    if (why) {
      throw new Error(why);
    }
    for (let tries = 0; writeUnderWay(); ++tries) {
      if (tries === 50) {
        throw new Error('il programma sta scrivendo un messaggio; riprova tra poco');
      }
      await wait(100);
    }
    // Nothing runs between the look for a free name and the write: no name can be taken.
    const name = 'messaggi.' + firstFreeNumber();
    Module.FS.writeFile(path(name), bytes);
    try {
      await files().save();
    } catch (error) {
      Module.FS.unlink(path(name));
      await files().save().catch(() => {});
      throw new Error('la memoria del browser non lo accetta (' + error + ')');
    }
    return name;
  }

  async function importChosenFiles() {
    const chosen = [...importInput.files];
    importInput.value = '';
    const lines = [];
    let failed = false;
    for (const file of chosen) {
      try {
        const name = await importFile(file);
        lines.push(file.name + ' importato come ' + name + '.');
      } catch (error) {
        failed = true;
        lines.push(file.name + ' non importato: ' + error.message + '.');
      }
    }
    importResult.textContent = lines.join(' ');
    importResult.className = failed ? 'failed' : 'done';
    refreshList();
    canvas.focus();
  }

  importInput.addEventListener('change', importChosenFiles);

  // --- Sound, full screen, the program's end -------------------------------------------------

  function showSound(on) {
    const notice = document.getElementById('sound');
    notice.className = on ? 'on' : 'off';
    notice.textContent = on ? 'Audio attivo.'
      : 'Audio non ancora attivo: premi un tasto o fai clic sullo schermo.';
  }

  document.getElementById('fullscreen').addEventListener('click', () => {
    Module.signalToggleFullScreen();
  });

  canvas.addEventListener('pointerdown', () => canvas.focus());

  // The course's straight key for a mouse or a finger: held down, it is Space held down.
  const straightKey = document.getElementById('straight-key');
  straightKey.hidden = edition !== 'corso';
  let keyHeld = false;
  const keyEvent = (type) => canvas.dispatchEvent(new KeyboardEvent(type,
    { key: ' ', code: 'Space', bubbles: true, cancelable: true }));
  straightKey.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    straightKey.setPointerCapture(event.pointerId);
    if (!keyHeld) {
      keyHeld = true;
      keyEvent('keydown');
    }
  });
  const letGo = () => {
    if (keyHeld) {
      keyHeld = false;
      keyEvent('keyup');
    }
  };
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    straightKey.addEventListener(type, letGo);
  }

  window.Module = {
    canvas: canvas,
    fullScreenElement: screen,
    arguments: [edition],
    onSoundState: showSound,
    onFilesSynced: refreshList,
    onProgramEnded: () => {
      document.getElementById('ended').hidden = false;
    },
    onRuntimeInitialized: () => {
      refreshList();
      canvas.focus();
    },
  };
})();
