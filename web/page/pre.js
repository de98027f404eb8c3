// Runs inside deflect.js before the game starts. The data folder lives in the browser's IndexedDB:
// read in before the game starts, written back after every frame in which the game saved something
// and whenever the page is hidden or closed, so a swipe-away loses nothing.
(function () {
  const folder = '/data';
  Module.arguments = ['--data-dir', folder].concat(Module.arguments || []);

  function removeAll(path) {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const child = path + '/' + name;
      if (FS.isDir(FS.stat(child).mode)) {
        removeAll(child);
        FS.rmdir(child);
      } else {
        FS.unlink(child);
      }
    }
  }

  Module.preRun = (Module.preRun || []).concat(function () {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('saved game');
    FS.syncfs(true, function (error) {
      if (error) console.error('Deflect: the saved game could not be read (' + error + '): starting afresh');
      if (Module.freshData) removeAll(folder);
      removeRunDependency('saved game');
    });
  });

  let saving = false;
  let again = false;
  Module.deflectSave = function () {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.error('Deflect: the game could not be saved in the browser (' + error + ')');
      if (again) {
        again = false;
        Module.deflectSave();
      }
    });
  };
  addEventListener('pagehide', function () { Module.deflectSave(); });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.deflectSave();
  });
})();
