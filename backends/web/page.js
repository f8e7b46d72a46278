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
  document.documentElement.dataset.edition = edition; // for the layout of the course's screen
  document.getElementById('keys-trainer').hidden = edition === 'corso';
  document.getElementById('keys-corso').hidden = edition !== 'corso';
  if (edition === 'lo') {
    canvas.width = 320;
    canvas.height = 200;
  }

  // --- Message files -------------------------------------------------------------------------
  // The program lists, checks and stores them (Module.trainer); the page shows them.

  const storageNotice = document.getElementById('storage');
  const takeOverButton = document.getElementById('take-over');
  const keptNotice = document.getElementById('storage-kept');

  function trainer() {
    return Module.trainer;
  }

  function exportFile(name) {
    const bytes = trainer().fileBytes(name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function phrasesText(message) {
    if (!message.readable) {
      return '(non si può leggere)';
    }
    const count = message.phraseCount + (message.phraseCount === 1 ? ' frase' : ' frasi');
    return message.phraseCount > 0 ? count + ': ' + message.firstPhrase : count;
  }

  // The course's files: each learner's record (and its CSV export) and each badge test's sheet,
  // a PDF that opens in the browser's own viewer, to print.
  const CourseFile = /^(corso\.|prova\.)/;

  function openSheet(name) {
    const bytes = trainer().fileBytes(name);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
    window.open(url, '_blank');
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function refreshCourseFiles() {
    const courseList = document.getElementById('course-file-list');
    courseList.replaceChildren();
    for (const name of trainer()
      .fileNames()
      .filter((name) => CourseFile.test(name))
      .sort()) {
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
    if (!Module.calledRun) {
      return; // the program is not running yet
    }
    refreshCourseFiles();
    list.replaceChildren();
    const found = trainer().messages();
    if (found.length === 0) {
      const empty = document.createElement('li');
      empty.textContent = 'Nessun messaggio.';
      list.appendChild(empty);
    }
    for (const message of found) {
      const item = document.createElement('li');
      item.dataset.name = message.name;
      const title = document.createElement('span');
      title.className = 'name';
      title.textContent = message.number + '. ' + message.name;
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Esporta';
      button.title = 'Scarica ' + message.name;
      button.addEventListener('click', () => exportFile(message.name));
      const first = document.createElement('span');
      first.className = 'first';
      first.textContent = phrasesText(message);
      item.append(title, button, first);
      list.appendChild(item);
    }
  }

  const StorageTexts = {
    writer: '',
    'other-tab': "Il programma è aperto in un'altra scheda: qui i messaggi non si salvano.",
    'taken-over':
      "Il programma è stato aperto in un'altra scheda: da qui i messaggi non " + 'si salvano più.',
    'changed-elsewhere':
      "I messaggi sono stati cambiati in un'altra scheda: da qui non si " + 'salvano più.',
    unreadable:
      'I messaggi salvati non si sono potuti leggere: il programma funziona, ma ' +
      'senza salvare.',
    unavailable:
      'Questo browser non permette di conservare i messaggi (memoria non ' +
      'disponibile): il programma funziona, ma senza salvare.',
  };

  function showStorage(what) {
    const storage = trainer().storage();
    if (what !== 'persisted') {
      storageNotice.textContent = StorageTexts[what] || '';
      storageNotice.hidden = storageNotice.textContent === '';
      takeOverButton.hidden = storage.state === 'writer' || storage.state === 'unavailable';
      takeOverButton.textContent =
        storage.state === 'unreadable' ? 'Riprova a leggerli' : 'Usa questa scheda';
    }
    if (storage.persisted !== null) {
      keptNotice.textContent = storage.persisted
        ? 'Il browser conserva i messaggi anche quando lo spazio scarseggia.'
        : 'Il browser potrebbe cancellare i messaggi se lo spazio scarseggia.';
    }
  }

  takeOverButton.addEventListener('click', () => {
    trainer()
      .takeOver()
      .then(refreshList, (error) => {
        storageNotice.textContent = 'Non è stato possibile usare questa scheda: ' + error.message;
      });
  });

  function resultLine(result) {
    if (result.name === '') {
      return result.file + ' non importato: ' + result.refusal + '.';
    }
    return (
      result.file +
      ' importato come ' +
      result.name +
      (result.convertedFromUtf8 ? ' (convertito da UTF-8).' : '.')
    );
  }

  async function importChosenFiles() {
    const chosen = [...importInput.files];
    importInput.value = '';
    const showProgress = (done, total) => {
      importResult.className = '';
      importResult.textContent = 'Importazione: ' + done + ' di ' + total + '…';
    };
    const read = [];
    for (const file of chosen) {
      read.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
      showProgress(0, chosen.length);
    }
    try {
      const results = await trainer().importFiles(read, showProgress);
      importResult.textContent = results.map(resultLine).join(' ');
      importResult.className = results.some((result) => result.name === '') ? 'failed' : 'done';
    } catch (error) {
      importResult.textContent = 'Importazione non riuscita: ' + error.message;
      importResult.className = 'failed';
    }
    refreshList();
    canvas.focus();
  }

  importInput.addEventListener('change', () => {
    importChosenFiles().catch((error) => {
      importResult.textContent = 'Importazione non riuscita: ' + error.message;
    });
  });

  // --- Sound, full screen, the program's end -------------------------------------------------

  function showSound(on) {
    const notice = document.getElementById('sound');
    notice.className = on ? 'on' : 'off';
    notice.textContent = on
      ? 'Audio attivo.'
      : 'Audio non ancora attivo: premi un tasto o fai clic sullo schermo.';
  }

  document.getElementById('fullscreen').addEventListener('click', () => {
    Module.trainer.toggleFullScreen();
  });

  canvas.addEventListener('pointerdown', () => canvas.focus());

  // The course's straight key for a mouse or a finger: held down, it is Space held down.
  const straightKey = document.getElementById('straight-key');
  straightKey.hidden = edition !== 'corso';
  let keyHeld = false;
  const keyEvent = (type) =>
    canvas.dispatchEvent(
      new KeyboardEvent(type, { key: ' ', code: 'Space', bubbles: true, cancelable: true }),
    );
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
    signalPage: {
      onSoundState: showSound,
      onStorageState: showStorage,
      onFilesChanged: refreshList,
      onProgramEnded: () => {
        document.getElementById('ended').hidden = false;
      },
    },
    onRuntimeInitialized: () => {
      refreshList();
      canvas.focus();
    },
  };
})();
