// The program's current directory is kept in the browser's IndexedDB. It is read in before
// the program starts; the program's own fsync (after every write and rename, and after every
// removal) writes it back and waits until IndexedDB has it, so a message the program has
// said it saved is still there when the tab is closed.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var directory = '/trainer';
  FS.mkdir(directory);
  FS.mount(IDBFS, {}, directory);

  // One exchange with IndexedDB at a time: the program's syncs and the page's never overlap.
  var exchange = IDBFS.syncfs;
  var queue = Promise.resolve();
  IDBFS.syncfs = function (mount, populate, callback) {
    queue = queue.then(function () {
      return new Promise(function (done) {
        exchange(mount, populate, function (error) {
          done();
          callback(error);
          if (!populate && Module['onFilesSynced']) {
            Module['onFilesSynced'](error);
          }
        });
      });
    });
  };

  var mount = FS.lookupPath(directory).node.mount;
  Module['signalFiles'] = {
    directory: directory,
    // Resolves once IndexedDB holds the directory as it is now.
    save: function () {
      return new Promise(function (resolve, reject) {
        IDBFS.syncfs(mount, false, function (error) { error ? reject(error) : resolve(); });
      });
    },
  };

  addRunDependency('signal-files');
  IDBFS.syncfs(mount, true, function (error) {
    if (error) {
      err('the saved messages could not be read: ' + error);
    }
    removeRunDependency('signal-files');
  });
});
