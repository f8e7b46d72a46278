// The program's current directory lives in memory and is kept in the browser's IndexedDB,
// one record per file (key: the file's path; value: timestamp, mode, contents). It is read in
// before the program starts. The program's fsync (after every write, rename and removal)
// stores every change in one IndexedDB transaction and returns only when that transaction
// has completed, with an error when it did not: so a message the program says it saved
// survives a closed tab, and one IndexedDB refused is reported as not written.
//
// Only one tab writes: the one holding the Web Lock "signal-trainer-files". Another tab runs
// the program on the folder as it read it, its writes fail, and it may take the lock over,
// reading the folder anew first. A folder that could not be read is never written, and no
// write stores over a record that another tab changed since this one last read or wrote it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var directory = '/trainer';
  var databaseName = directory; // as earlier versions of the page named it
  var storeName = 'FILE_DATA';
  var lockName = 'signal-trainer-files';
  FS.mkdir(directory);

  var database = null;
  var known = new Map(); // path -> timestamp (ms) of what IndexedDB holds, as last read or written
  var queue = Promise.resolve(); // one exchange with IndexedDB at a time
  var releaseLock = null;

  var files = {
    directory: directory,
    // 'writer': this tab stores; 'other-tab': another tab holds the folder; 'unreadable': the
    // folder could not be read; 'unavailable': the browser gives the page no IndexedDB.
    state: 'loading',
    persisted: null, // whether the browser keeps the folder under storage pressure
    deferSync: false, // set while the page imports several files, which it saves at once
    programSyncing: false, // the program waits in its fsync: a write of its is under way
    save: save,
    takeOver: takeOver,
    whenProgramIdle: whenProgramIdle,
    programSynced: programSynced,
  };
  var idleWaiters = [];

  // Resolves when no write of the program is under way: it sleeps elsewhere than in fsync.
  function whenProgramIdle() {
    if (!files.programSyncing) {
      return Promise.resolve();
    }
    return new Promise(function (resolve) {
      idleWaiters.push(resolve);
    }).then(whenProgramIdle);
  }

  // Called once the program, woken from its fsync, sleeps again.
  function programSynced() {
    var waiting = idleWaiters;
    idleWaiters = [];
    waiting.forEach(function (resolve) {
      resolve();
    });
  }
  Module['signalFiles'] = files;

  function tell(what) {
    var page = Module['signalPage'];
    if (page && page.onStorageState) {
      page.onStorageState(what);
    }
  }

  // The page's handlers are told, never let fail a save.
  function filesChanged() {
    var page = Module['signalPage'];
    try {
      if (page && page.onFilesChanged) {
        page.onFilesChanged();
      }
    } catch (error) {
      err('the page could not show the messages: ' + error);
    }
  }

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(databaseName, 21);
      request.onupgradeneeded = function () {
        var store = request.result.objectStoreNames.contains(storeName)
          ? request.transaction.objectStore(storeName)
          : request.result.createObjectStore(storeName);
        if (!store.indexNames.contains('timestamp')) {
          store.createIndex('timestamp', 'timestamp', { unique: false });
        }
      };
      request.onsuccess = function () {
        resolve(request.result);
      };
      request.onerror = function (event) {
        event.preventDefault();
        reject(request.error);
      };
      request.onblocked = function () {
        reject(new Error('IndexedDB is blocked'));
      };
    });
  }

  // Settles when the transaction has completed, or fails with its error when it aborts.
  function finished(transaction) {
    return new Promise(function (resolve, reject) {
      transaction.oncomplete = function () {
        resolve();
      };
      transaction.onerror = function (event) {
        event.preventDefault();
      };
      transaction.onabort = function () {
        reject(transaction.error || new Error('IndexedDB transaction aborted'));
      };
    });
  }

  function readAll() {
    var transaction = database.transaction([storeName], 'readonly');
    var store = transaction.objectStore(storeName);
    var keys = store.getAllKeys();
    var values = store.getAll();
    return finished(transaction).then(function () {
      return keys.result.map(function (key, i) {
        return [key, values.result[i]];
      });
    });
  }

  function isFile(entry) {
    return entry && entry.contents && FS.isFile(entry.mode);
  }

  // The folder in memory becomes what IndexedDB holds.
  function load() {
    return readAll().then(function (records) {
      FS.readdir(directory).forEach(function (name) {
        if (name !== '.' && name !== '..') {
          FS.unlink(directory + '/' + name);
        }
      });
      known = new Map();
      records.forEach(function (record) {
        var path = record[0];
        var entry = record[1];
        if (!isFile(entry) || PATH.dirname(path) !== directory) {
          return;
        }
        FS.writeFile(path, entry.contents);
        FS.chmod(path, entry.mode);
        FS.utime(path, entry.timestamp, entry.timestamp);
        known.set(path, entry.timestamp.getTime());
      });
    });
  }

  function localFiles() {
    var found = new Map();
    FS.readdir(directory).forEach(function (name) {
      var path = directory + '/' + name;
      if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) {
        found.set(path, FS.stat(path));
      }
    });
    return found;
  }

  function conflict() {
    var error = new Error('the messages were changed in another tab');
    error.name = 'ConflictError';
    return error;
  }

  // Puts every change of the folder since IndexedDB was last read or written into the
  // transaction, once IndexedDB is seen to hold just what this tab knew of it; the changes
  // made, or the error that stops the transaction.
  function putChanges(objects, remote, local) {
    var unchanged =
      remote.size === known.size &&
      [...remote].every(function (pair) {
        return known.get(pair[0]) === pair[1];
      });
    if (!unchanged) {
      return { error: conflict() };
    }
    var changes = new Map();
    try {
      local.forEach(function (stat, path) {
        if (known.get(path) !== stat.mtime.getTime()) {
          objects.put(
            {
              timestamp: stat.mtime,
              mode: stat.mode,
              contents: MEMFS.getFileDataAsTypedArray(FS.lookupPath(path).node),
            },
            path,
          );
          changes.set(path, stat.mtime.getTime());
        }
      });
      known.forEach(function (timestamp, path) {
        if (!local.has(path)) {
          objects.delete(path);
          changes.set(path, null);
        }
      });
    } catch (error) {
      return { error: error }; // a put refused at once (quota, private mode)
    }
    return { changes: changes };
  }

  function store() {
    var local = localFiles();
    var transaction = database.transaction([storeName], 'readwrite');
    var objects = transaction.objectStore(storeName);
    var stored = finished(transaction);
    var remote = new Map();
    var outcome = {};
    var cursor = objects.index('timestamp').openKeyCursor();
    cursor.onsuccess = function () {
      var at = cursor.result;
      if (at) {
        remote.set(at.primaryKey, at.key.getTime());
        at.continue();
        return;
      }
      outcome = putChanges(objects, remote, local);
      if (outcome.error) {
        transaction.abort();
      }
    };
    return stored.then(
      function () {
        outcome.changes.forEach(function (timestamp, path) {
          if (timestamp === null) {
            known.delete(path);
          } else {
            known.set(path, timestamp);
          }
        });
      },
      function (error) {
        throw outcome.error || error;
      },
    );
  }

  // The queue waits for a step whatever came of it: the step's own caller gets its error.
  function outcomeOf(step) {
    return step.then(
      function () {
        return null;
      },
      function (error) {
        return error;
      },
    );
  }

  function notWriting() {
    var error = new Error(
      files.state === 'other-tab'
        ? 'the trainer is open in another tab'
        : 'the messages could not be read',
    );
    error.name = 'NotWriterError';
    return error;
  }

  // Resolves once IndexedDB holds the folder as it is now; fails, changing nothing stored,
  // when this tab does not write the folder or IndexedDB refuses the change.
  function save() {
    var saved = queue.then(function () {
      if (files.state !== 'writer') {
        throw notWriting();
      }
      return store();
    });
    queue = outcomeOf(saved);
    return saved.then(filesChanged, function (error) {
      if (error.name === 'ConflictError') {
        files.state = 'other-tab';
        tell('changed-elsewhere');
      }
      filesChanged();
      throw error;
    });
  }

  function holdLock(lock) {
    if (!lock) {
      return null;
    }
    return new Promise(function (release) {
      releaseLock = release;
    });
  }

  function lost(error) {
    if (error && error.name === 'AbortError') {
      files.state = 'other-tab';
      tell('taken-over');
    } else if (error) {
      err('the lock on the messages failed: ' + error);
    }
  }

  // Resolves with whether this tab got the lock; it holds it until another tab takes it.
  function requestLock(options) {
    if (!navigator.locks) {
      return Promise.resolve(true); // no locks (not a secure context): the stored look still guards
    }
    return new Promise(function (granted) {
      navigator.locks
        .request(lockName, options, function (lock) {
          granted(!!lock);
          return holdLock(lock);
        })
        .catch(lost);
    });
  }

  // This tab becomes the one that writes: it takes the lock and reads the folder anew.
  function takeOver() {
    var taken = queue
      .then(function () {
        return requestLock({ steal: true });
      })
      .then(function () {
        return load();
      })
      .then(function () {
        files.state = 'writer';
        tell('writer');
        filesChanged();
      });
    queue = outcomeOf(taken);
    return taken;
  }

  function askToPersist() {
    if (!navigator.storage || !navigator.storage.persist) {
      return Promise.resolve(false);
    }
    return navigator.storage.persist().catch(function (error) {
      err('persistent storage was not granted: ' + error);
      return false;
    });
  }

  addRunDependency('signal-files');
  var start =
    typeof indexedDB === 'undefined'
      ? Promise.reject(Object.assign(new Error('no IndexedDB'), { name: 'UnavailableError' }))
      : openDatabase();
  start
    .then(function (opened) {
      database = opened;
      return requestLock({ ifAvailable: true });
    })
    .then(function (writer) {
      return load().then(function () {
        files.state = writer ? 'writer' : 'other-tab';
      });
    })
    .catch(function (error) {
      files.state = database ? 'unreadable' : 'unavailable';
      err('the saved messages could not be read: ' + error);
      if (releaseLock) {
        releaseLock();
      }
    })
    .then(function () {
      tell(files.state);
      removeRunDependency('signal-files');
      return askToPersist();
    })
    .then(function (persisted) {
      files.persisted = persisted;
      tell('persisted');
    })
    .catch(function (error) {
      err('the page could not be told how the messages are kept: ' + error);
    });
});
