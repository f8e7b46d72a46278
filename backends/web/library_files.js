// The program's fsync stores the folder in IndexedDB (files_pre.js) and waits for it. A write
// that IndexedDB refused or aborted, or that this tab may not make, fails with EIO, so that
// the program reports it as not written.
mergeInto(LibraryManager.library, {
  fd_sync: function (fd) {
    var EIO = 29; // WASI's error number, which the program's fsync gives back as errno
    var files = Module['signalFiles'];
    if (files.deferSync) {
      return 0; // the page stores its import at once, after the last file
    }
    return Asyncify.handleSleep(function (wakeUp) {
      var resume = function (status) {
        files.programSyncing = false;
        wakeUp(status);
        files.programSynced();
      };
      files.programSyncing = true;
      files.save().then(
        function () {
          resume(0);
        },
        function (error) {
          err('a file could not be stored in IndexedDB (descriptor ' + fd + '): ' + error);
          resume(EIO);
        },
      );
    });
  },
});
