// The page's side of the web front end (platform/web): persistence, the
// share sheet, the link opener and the driver's answer. Linked with
// --js-library; the C++ side declares these functions extern "C".

mergeInto(LibraryManager.library, {
  // Every durable write of the game ends in an fsync (the player store's
  // commits, a level file replaced or appended). The files live in memory,
  // so here an fsync marks the data folder as changed, and the front end
  // copies it to IndexedDB before the game goes on (qf_js_sync).
  // (fsync is WASI's fd_sync here, fdatasync a syscall: both mark.)
  fd_sync__deps: ['$SYSCALLS', '$FS'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    try {
      SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    Module.qfUnsynced = true;
    return 0;
  },
  __syscall_fdatasync__deps: ['$SYSCALLS', '$FS'],
  __syscall_fdatasync: function(fd) {
    try {
      SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
    Module.qfUnsynced = true;
    return 0;
  },

  qf_js_unsynced: function() {
    return Module.qfUnsynced ? 1 : 0;
  },

  // Copies the data folder to IndexedDB; `done` (a function pointer taking
  // an int, 0 on success) is called when it is there.
  qf_js_sync__deps: ['$FS'],
  qf_js_sync: function(done) {
    Module.qfUnsynced = false;
    Module.qfSyncing = (Module.qfSyncing || 0) + 1;
    FS.syncfs(false, function(err) {
      Module.qfSyncing--;
      if (err) console.error('quillfen: saving to the browser storage failed', err);
      Module.qfSyncs = (Module.qfSyncs || 0) + 1;
      {{{ makeDynCall('vi', 'done') }}}(err ? 1 : 0);
    });
  },

  // The share sheet: the phone's (Web Share) where there is one, else the
  // clipboard. 1: the sheet opened; 0: copied; -1: neither worked.
  qf_js_share: function(text, title) {
    var t = UTF8ToString(text), name = UTF8ToString(title);
    Module.qfShared = t;
    // The levels also travel as a link that opens the game's import with them.
    var link = window.qfLevelLink ? window.qfLevelLink(t) : undefined;
    Module.qfSharedLink = link;
    if (navigator.share && (!navigator.canShare || navigator.canShare({text: t}))) {
      navigator.share({title: name, text: t, url: link}).catch(function(e) { console.log('quillfen: share: ' + e); });
      return 1;
    }
    // A text area and the copy command work inside the press's own event,
    // where the asynchronous clipboard may still ask for leave.
    var area = document.createElement('textarea');
    area.value = t;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    var copied = false;
    try { copied = document.execCommand('copy'); } catch (e) { copied = false; }
    document.body.removeChild(area);
    if (!copied && navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(t).catch(function(e) { console.log('quillfen: clipboard: ' + e); });
      copied = true;
    }
    return copied ? 0 : -1;
  },

  // Opens an address in a new tab; run from inside the press's event, so
  // pop-up blockers let it through. 1 when a tab opened.
  qf_js_open: function(url) {
    var u = UTF8ToString(url);
    Module.qfOpened = u;
    // (With noopener the answer is null even when the tab opened.)
    window.open(u, '_blank', 'noopener');
    return 1;
  },

  // A text box of the game is selected (1) or no longer (0): a phone has no
  // keys to paste with, so the page shows its own Paste button meanwhile.
  qf_js_text_input: function(active) {
    if (Module.onTextInput) Module.onTextInput(!!active);
  },

  // The first frame is on the canvas: the page takes the loading bar away.
  // (SDL 2.26's audio calls these two of emscripten's helpers, which this
  // emscripten no longer includes unless asked for.)
  qf_js_first_frame__deps: ['$autoResumeAudioContext', '$dynCall'],
  qf_js_first_frame: function() {
    if (Module.qfFirstFrame === undefined) {
      Module.qfFirstFrame = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame();
    }
  },

  // The driver has run its script: its JSON lines and exit status.
  qf_js_driver_done: function(lines, exitCode) {
    var text = UTF8ToString(lines);
    var list = text.length ? text.split('\n') : [];
    if (list.length && list[list.length - 1] === '') list.pop();
    window.qfDriver = {done: true, lines: list, exitCode: exitCode};
    if (Module.onDriverDone) Module.onDriverDone(window.qfDriver);
  },
});
