// The one interface between the page (page.js, the DOM) and the program:
//
// Set by the page before the program loads, besides Emscripten's own `arguments` (the
// edition: 'hi' or 'lo') and `onRuntimeInitialized`: `canvas`, the screen; `fullScreenElement`,
// what goes full screen; and
// Module.signalPage: what the program tells the page.
//   onSoundState(on: boolean)      sound is on, or waits for a key or click
//   onStorageState(what: string)   the folder's storage changed: 'writer' (this tab stores),
//                                  'other-tab', 'taken-over', 'changed-elsewhere',
//                                  'unreadable', 'unavailable', 'persisted'
//   onFilesChanged()               the program stored a change of the folder
//   onProgramEnded()               the program has ended
//
// Module.trainer, made here: what the page asks of the program.
//   messages(): [{number, name, readable, phraseCount, firstPhrase}]  as the program reads
//       them; firstPhrase is shortened for the panel, in Unicode
//   importFiles([{name, bytes: Uint8Array}], progress(done, total)): Promise of
//       [{file, name, convertedFromUtf8, refusal}]  each file checked and stored under the
//       next free number by the program's own rules, all of them in one save; name is empty
//       and refusal says why (in Italian) when a file was not taken
//   fileBytes(name): Uint8Array       a file's bytes as stored, for an export
//   fileNames(): [string]             every file of the folder
//   storage(): {state, persisted}     see onStorageState; persisted: true, false or null
//   takeOver(): Promise               this tab becomes the one that stores the messages
//   toggleFullScreen()
Module['trainer'] = (function () {
  function files() {
    return Module['signalFiles'];
  }

  // Calls one of the program's exports (PageExports.cpp) and reads its JSON answer.
  function answer(pointer) {
    try {
      return JSON.parse(UTF8ToString(pointer));
    } finally {
      _free(pointer);
    }
  }

  function importMessage(bytes) {
    const copy = _malloc(Math.max(bytes.length, 1));
    try {
      HEAPU8.set(bytes, copy);
      return answer(_signal_import_message(copy, bytes.length));
    } finally {
      _free(copy);
    }
  }

  function storageRefusal(error) {
    if (error.name === 'NotWriterError') {
      return files().state === 'other-tab'
        ? "il programma è aperto in un'altra scheda"
        : 'i messaggi salvati non si sono potuti leggere';
    }
    return 'la memoria del browser non lo accetta (' + error.message + ')';
  }

  // Every file goes in while no write of the program is under way and nothing else runs; the
  // lot is then stored in one IndexedDB transaction, or taken out again.
  async function importFiles(chosen, progress) {
    await files().whenProgramIdle();
    const results = [];
    files().deferSync = true;
    try {
      chosen.forEach(function (file, index) {
        const imported = importMessage(file.bytes);
        results.push({
          file: file.name,
          name: imported.name,
          convertedFromUtf8: imported.convertedFromUtf8,
          refusal: imported.refusal,
        });
        progress(index + 1, chosen.length);
      });
    } finally {
      files().deferSync = false;
    }
    const added = results.filter(function (result) {
      return result.name !== '';
    });
    if (added.length > 0) {
      try {
        await files().save();
      } catch (error) {
        added.forEach(function (result) {
          FS.unlink(files().directory + '/' + result.name);
          result.refusal = storageRefusal(error);
          result.name = '';
        });
      }
    }
    return results;
  }

  return {
    messages: function () {
      return answer(_signal_message_list());
    },
    importFiles: importFiles,
    fileBytes: function (name) {
      return FS.readFile(files().directory + '/' + name);
    },
    fileNames: function () {
      return FS.readdir(files().directory).filter(function (name) {
        return name !== '.' && name !== '..';
      });
    },
    storage: function () {
      return { state: files().state, persisted: files().persisted };
    },
    takeOver: function () {
      return files().takeOver();
    },
    toggleFullScreen: function () {
      Module['signalToggleFullScreen']();
    },
  };
})();
