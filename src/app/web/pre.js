// The page's side of the game, run before the game's code starts: the saves' folder /data kept
// in IndexedDB (read back before main, written after every frame that changed it and when the
// page is hidden) by one tab at a time, a script named in the address (?script=NAME, a file of
// this site), the hooks a test driver watches, and sound allowed by the first tap.
Module.arguments = Module.arguments || [];
// What a test driver reads: frames shown, writes to IndexedDB done, whether this tab keeps
// nothing (another has the saves), how the script went, and a request of the script for the
// driver (a picture, a touch, text typed); "driven" is set by the driver before the page loads.
Module.axle = { frames: 0, saves: 0, readOnly: false, script: null, request: null, driven: !!window.axleDriven };

// One tab at a time keeps the saves: two would each write what they read at start over the
// other's. The tab that has them holds a Web Lock for as long as it lives (the browser lets go
// when it closes or reloads); another tab plays with the saves as they were when it opened and
// keeps nothing, and says so. A reload's old page lets go a moment after the new one asks, so
// the new one waits a little for it. Without Web Locks every tab keeps the saves.
function axleHoldSaves(done) {
  if (!navigator.locks) {
    done(true);
    return;
  }
  var waiting = new AbortController();
  var timer = setTimeout(function () { waiting.abort(); }, 1500);
  navigator.locks.request('axle-saves', { signal: waiting.signal }, function () {
    clearTimeout(timer);
    done(true);
    return new Promise(function () {});  // held until the page goes
  }).catch(function () { done(false); });
}

function axleShowReadOnlyNotice() {
  var notice = document.createElement('div');
  notice.id = 'notice';
  notice.setAttribute('role', 'status');
  notice.textContent = 'The game is open in another tab, which keeps your progress. This tab plays, but keeps ' +
    'nothing. Tap to hide.';
  notice.style.cssText = 'position:fixed;left:50%;top:0.5em;transform:translateX(-50%);max-width:90vw;' +
    'padding:0.5em 1em;border-radius:0.5em;background:rgba(0,0,0,0.8);color:#fff;font:16px sans-serif;' +
    'text-align:center;z-index:10';
  notice.addEventListener('pointerdown', function () { notice.style.display = 'none'; });
  document.body.appendChild(notice);
}

// A browser without WebGL 2 cannot draw the game: the page says so in words (rather than a black
// page that says "Running…" for ever), and the game does not start.
Module.axleNoWebGL2 = function () {
  Module.axle.unsupported = 'webgl2';
  Module.setStatus = function () {};  // the loader's own words would replace these
  var status = document.getElementById('status');
  if (!status) return;
  var turn = document.getElementById('turn');
  if (turn) turn.remove();  // nothing to turn the phone for
  status.innerHTML = '<div style="max-width: 36em"><p><b>This browser cannot show Axle: it offers no WebGL 2.</b></p>' +
    '<p>Open this page in a recent Chrome, Firefox, Edge or Safari (15 or later). If yours is one of ' +
    'them, turn on its hardware acceleration (in its settings), or update the graphics driver, ' +
    'then reload the page.</p></div>';
  status.style.display = 'flex';
};
(function () {
  var gl = null;
  try {
    gl = document.createElement('canvas').getContext('webgl2');
  } catch (e) {}
  if (!gl) {
    Module.noInitialRun = true;
    Module.axleNoWebGL2();
    return;
  }
  var lose = gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();  // the probe's context goes; the game makes its own
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('axle-data');
  axleHoldSaves(function (held) {
    if (!held) {
      Module.axle.readOnly = true;
      console.warn('axle: the saves are in use by another tab of this game: this tab keeps nothing');
      axleShowReadOnlyNotice();
    }
    FS.syncfs(true, function (err) {
      if (err) console.error('axle: the saves could not be read from IndexedDB: ' + err);
      removeRunDependency('axle-data');
    });
  });

  var name = new URLSearchParams(location.search).get('script');
  if (!name) return;
  // Only a file of this site: a script can change the saves.
  var url = new URL(name, location.href);
  if (url.origin !== location.origin) {
    console.error('axle: a script comes from this site only: ' + name);
    return;
  }
  var file = '/scripts/' + url.pathname.split('/').pop();
  addRunDependency('axle-script');
  fetch(url.href).then(function (r) {
    if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
    return r.text();
  }).then(function (text) {
    FS.mkdirTree('/scripts');
    FS.writeFile(file, text);
    Module.arguments.push('--script', file);
  }).catch(function (e) {
    console.error('axle: cannot load the script ' + name + ': ' + e);
  }).finally(function () {
    removeRunDependency('axle-script');
  });
  // Files the script reads (?files=a.axr,b.axr: replays it plays), from this site too, put
  // beside it under /scripts/.
  (new URLSearchParams(location.search).get('files') || '').split(',').filter(Boolean).forEach(function (each) {
    var at = new URL(each, location.href);
    if (at.origin !== location.origin) {
      console.error('axle: a script\'s file comes from this site only: ' + each);
      return;
    }
    var dependency = 'axle-file-' + each;
    addRunDependency(dependency);
    fetch(at.href).then(function (r) {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then(function (bytes) {
      FS.mkdirTree('/scripts');
      FS.writeFile('/scripts/' + at.pathname.split('/').pop(), new Uint8Array(bytes));
    }).catch(function (e) {
      console.error('axle: cannot load the file ' + each + ': ' + e);
    }).finally(function () {
      removeRunDependency(dependency);
    });
  });
});

// One write to IndexedDB at a time; asked again meanwhile, another follows at its end.
(function () {
  var busy = false;
  var again = false;
  Module.axleSyncData = function () {
    if (Module.axle.readOnly) return;  // another tab keeps the saves
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    var began = performance.now();
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('axle: the saves could not be written to IndexedDB: ' + err);
      else Module.axle.saves++;
      Module.axle.longestSave = Math.max(Module.axle.longestSave || 0, performance.now() - began);
      if (again) {
        again = false;
        Module.axleSyncData();
      }
    });
  };
})();

Module.axleGameStarted = function () {
  Module.axle.started = performance.now();
  var status = document.getElementById('status');
  if (status) status.style.display = 'none';
  // Keys go to the game while the canvas has the focus; a touch or a click gives it back.
  Module.canvas.addEventListener('pointerdown', function () { Module.canvas.focus(); });
  Module.canvas.focus();
};

// A phone shows its keyboard for a text box, not for a canvas: while the game edits a text
// field, this box has the focus and what is typed into it is the field's text. Return, Escape
// or Tab, or a touch elsewhere, ends the edit.
(function () {
  var box = null;
  var editing = false;
  function make() {
    box = document.createElement('input');
    box.type = 'text';
    box.autocomplete = 'off';
    box.spellcheck = false;
    box.setAttribute('autocapitalize', 'words');
    box.setAttribute('enterkeyhint', 'done');
    box.setAttribute('aria-label', 'Text');
    // Out of sight but focusable; 16px keeps phones from zooming in on it.
    box.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;font-size:16px';
    document.body.appendChild(box);
    box.addEventListener('input', function () { Module.ccall('axle_page_text', null, ['string'], [box.value]); });
    box.addEventListener('keydown', function (e) {
      if (e.key === 'Enter' || e.key === 'Escape' || e.key === 'Tab') {
        e.preventDefault();
        box.blur();
      }
    });
    box.addEventListener('blur', function () {
      if (!editing) return;
      editing = false;
      Module.ccall('axle_page_text_done', null, [], []);
      Module.canvas.focus();
    });
  }
  Module.axleEditText = function (text) {
    if (text === null) {
      editing = false;
      if (box && document.activeElement === box) Module.canvas.focus();
      return;
    }
    if (!box) make();
    if (box.value !== text) box.value = text;
    editing = true;
    if (document.activeElement !== box) box.focus({ preventScroll: true });
  };
})();
// The control the keyboard has reached, in words ("Settings, button"), put in the page's live
// region (shell.html) for a screen reader to read out: the canvas itself says nothing.
Module.axleSay = function (text) {
  Module.axle.spoken = text;
  var live = document.getElementById('spoken');
  if (live) live.textContent = text;
};
Module.axleFrame = function () {
  if (Module.axle.frames++ === 0) Module.axle.firstFrame = performance.now();
};
Module.axleScriptEnded = function (ok, message) {
  Module.axle.script = { ok: !!ok, message: message };
  console.log('axle: script ' + (ok ? 'passed' : 'failed: ' + message));
};
Module.axleGameEnded = function () {
  Module.axle.ended = true;
  var status = document.getElementById('status');
  if (status) {
    status.textContent = 'Thanks for playing. Reload the page to play again.';
    status.style.display = 'flex';
  }
};

// The page hidden (another tab, the phone locked, the tab closing) pauses the game, which saves
// what it keeps, and the folder goes to IndexedDB at once.
function axlePageHidden(hidden) {
  if (Module.calledRun && Module._axle_page_hidden) Module._axle_page_hidden(hidden ? 1 : 0);
}
document.addEventListener('visibilitychange', function () { axlePageHidden(document.visibilityState === 'hidden'); });
window.addEventListener('pagehide', function () { axlePageHidden(true); });
window.addEventListener('pageshow', function () { if (document.visibilityState === 'visible') axlePageHidden(false); });

// Browsers keep sound off until the player touches the page: the first tap starts it. On a
// phone the same tap asks for the whole screen, turned sideways.
(function () {
  function resume() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resume, true);
  });
  var asked = false;
  document.addEventListener('touchend', function () {
    if (asked || Module.axle.driven) return;
    asked = true;
    var page = document.documentElement;
    if (!document.fullscreenElement && page.requestFullscreen) {
      page.requestFullscreen().then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () {});
    }
  }, true);
})();
