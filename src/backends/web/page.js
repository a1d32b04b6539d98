// The page around grfedit.wasm: the canvas, input into the program's event queue,
// the sprite folder kept in IndexedDB, and the file controls beside the screen.
// grfedit.js finds this side as Module.grfPage (see web_library.js).
'use strict';
(function () {
  const Folder = '/grf';
  const SpriteFileBytes = 21031;
  const Signature = 'VASKSPR';
  const MenuFiles = 12;
  // The page's KeyboardEvent.code for each neutral key of the shared key table
  // (src/backends/common/key_table.h), in its order.
  const HostKeyCodes = [
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
    'Insert', 'Home', 'PageUp', 'Delete', 'End', 'PageDown', 'ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp',
    'KeyA', 'KeyB', 'KeyC', 'KeyD', 'KeyE', 'KeyF', 'KeyG', 'KeyH', 'KeyI', 'KeyJ', 'KeyK', 'KeyL', 'KeyM',
    'KeyN', 'KeyO', 'KeyP', 'KeyQ', 'KeyR', 'KeyS', 'KeyT', 'KeyU', 'KeyV', 'KeyW', 'KeyX', 'KeyY', 'KeyZ',
    'Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6', 'Digit7', 'Digit8', 'Digit9', 'Digit0',
    'Enter', 'NumpadEnter', 'Escape', 'Backspace', 'Tab'];
  const HostModLeftAlt = 1, HostModCtrl = 2, HostModShift = 4;
  // Event records for the program (platform_web.h): type, A, B, C.
  const PointerAt = 1, PointerBy = 2, Button = 3, LockLost = 4, Key = 5, FolderChanged = 6, LockTaken = 7, Wake = 8;

  const screen = document.getElementById('screen');
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const fileList = document.getElementById('files');
  const message = document.getElementById('message');
  const lockBox = document.getElementById('lock');
  const uploadInput = document.getElementById('upload-input');

  let FS = null;
  let ready = false;          // the folder has been loaded from storage
  let ended = false;
  let fatalText = '';
  const events = [];
  let waiter = null;
  let waitTimer = 0;
  let image = null;
  let presentAsked = false;
  let pendingTop = 200, pendingBottom = 0;
  let squarePixels = false;
  let storing = Promise.resolve(true);
  let lastPointer = '';
  let buttonsDown = 0;
  let leftAltDown = false;
  let unsaved = false;        // the bank holds edits that are not in the folder

  // Figures for bench/web_bench.js.
  const stats = { firstFrame: 0, presents: 0, presentsInOneFrame: 0, lastPresentFrame: -1 };

  // --- The program's side (web_library.js) ------------------------------------------
  const page = {
    stats: stats,
    // The program has converted rows top..bottom-1 into its RGBA frame: they go on
    // the canvas at the next animation frame, together with any converted until
    // then, so the canvas changes at most once a refresh.
    present: function (heap, pointer, top, bottom) {
      if (!image || image.data.buffer !== heap.buffer) {
        image = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, 320 * 200 * 4), 320, 200);
      }
      pendingTop = Math.min(pendingTop, top);
      pendingBottom = Math.max(pendingBottom, bottom);
      if (!presentAsked) {
        presentAsked = true;
        requestAnimationFrame(putFrame);
      }
    },
    waitEvent: function (timeout, wake) {
      // The program has ended: nothing wakes it again.
      if (ended) return;
      if (ready && events.length > 0) {
        wake();
        return;
      }
      waiter = wake;
      if (timeout >= 0) waitTimer = setTimeout(wakeProgram, timeout);
    },
    takeEvent: function () {
      return ready ? events.shift() : undefined;
    },
    store: function () {
      const done = storing.then(storeFolder);
      storing = done;
      done.then(refreshList);
      return done;
    },
    // The window's title: the file, a marker for unsaved edits, how to free the mouse.
    title: function (text, edited) {
      document.title = text;
      unsaved = !!edited;
    },
    fatal: function (text) { fatalText = text; },
    end: function (status) { showEnd(fatalText || 'grfedit has ended \u2014 reload to start again'); }
  };

  function putFrame(time) {
    presentAsked = false;
    context.putImageData(image, 0, 0, 0, pendingTop, 320, pendingBottom - pendingTop);
    pendingTop = 200;
    pendingBottom = 0;
    if (!stats.firstFrame) stats.firstFrame = performance.now();
    if (time === stats.lastPresentFrame) stats.presentsInOneFrame++;
    stats.lastPresentFrame = time;
    stats.presents++;
  }

  function wakeProgram() {
    clearTimeout(waitTimer);
    const wake = waiter;
    waiter = null;
    if (wake) wake();
  }

  function post(record) {
    if (ended) return;
    events.push(record);
    if (ready) wakeProgram();
  }

  function showEnd(text) {
    ended = true;
    if (document.pointerLockElement) document.exitPointerLock();
    document.getElementById('ended-text').textContent = text;
    document.getElementById('ended').hidden = false;
    document.body.dataset.state = 'ended';
  }

  window.Module = {
    grfPage: page,
    canvas: canvas,
    preRun: [openFolder],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    onAbort: function (what) { showEnd('grfedit has stopped: ' + what); }
  };
  window.grfedit = page;

  // --- The screen --------------------------------------------------------------------
  // 4:3 as a VGA monitor showed mode 0x13, or square pixels at a whole number of
  // device pixels; sharp either way (the canvas is scaled without smoothing).
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = screen.clientWidth * ratio, height = screen.clientHeight * ratio;
    let w, h;
    if (squarePixels) {
      const scale = Math.max(1, Math.floor(Math.min(width / 320, height / 200)));
      w = 320 * scale;
      h = 200 * scale;
    } else if (width * 240 <= height * 320) {
      w = Math.floor(width);
      h = Math.floor(width * 240 / 320);
    } else {
      h = Math.floor(height);
      w = Math.floor(height * 320 / 240);
    }
    canvas.style.width = Math.max(1, w) / ratio + 'px';
    canvas.style.height = Math.max(1, h) / ratio + 'px';
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  layout();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (screen.requestFullscreen) screen.requestFullscreen().catch(function () {});
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // --- The mouse ---------------------------------------------------------------------
  // The program's pointer follows the page pointer until the first click; then, with
  // the box ticked, the page holds the mouse (Pointer Lock) so that the program's own
  // speeds apply, until Esc or the page loses focus.
  function locked() { return document.pointerLockElement === canvas; }

  function pointerAt(event) {
    const rect = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - rect.left) * 320 / rect.width);
    const y = Math.floor((event.clientY - rect.top) * 200 / rect.height);
    const key = x + ',' + y;
    if (key === lastPointer) return;
    lastPointer = key;
    post([PointerAt, Math.min(319, Math.max(0, x)), Math.min(199, Math.max(0, y)), 0]);
  }

  function buttonBit(event) { return event.button === 0 ? 1 : event.button === 2 ? 2 : event.button === 1 ? 4 : 0; }

  canvas.addEventListener('mousemove', function (event) { if (!locked()) pointerAt(event); });
  document.addEventListener('mousemove', function (event) {
    if (!locked()) return;
    const rect = canvas.getBoundingClientRect();
    post([PointerBy, Math.round(event.movementX * 320 / rect.width * 256),
          Math.round(event.movementY * 200 / rect.height * 256), 0]);
  });
  canvas.addEventListener('mousedown', function (event) {
    event.preventDefault();
    canvas.focus();
    const bit = buttonBit(event);
    if (!locked()) {
      pointerAt(event);
      if (lockBox.checked && !ended && canvas.requestPointerLock) {
        try {
          const asked = canvas.requestPointerLock();
          if (asked && asked.catch) asked.catch(function () {});
        } catch (e) { /* the page pointer goes on working */ }
      }
    }
    if (bit) {
      buttonsDown |= bit;
      post([Button, bit, 1, 0]);
    }
  });
  document.addEventListener('mouseup', function (event) {
    const bit = buttonBit(event);
    if (!(buttonsDown & bit)) return;
    buttonsDown &= ~bit;
    post([Button, bit, 0, 0]);
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  document.addEventListener('pointerlockchange', function () {
    screen.classList.toggle('pointer', !locked());
    if (locked()) {
      post([LockTaken, 0, 0, 0]);
    } else {
      lastPointer = '';
      buttonsDown = 0;
      post([LockLost, 0, 0, 0]);
    }
  });
  window.addEventListener('blur', function () {
    leftAltDown = false;
    if (locked()) document.exitPointerLock();
    else if (buttonsDown) {
      buttonsDown = 0;
      post([LockLost, 0, 0, 0]);
    }
  });

  // --- The keyboard ------------------------------------------------------------------
  function isControl(target) {
    return target && /^(INPUT|SELECT|BUTTON|TEXTAREA)$/.test(target.tagName);
  }
  window.addEventListener('keyup', function (event) { if (event.code === 'AltLeft') leftAltDown = false; });
  window.addEventListener('keydown', function (event) {
    if (event.code === 'AltLeft') leftAltDown = true;
    if (isControl(event.target) || ended) return;
    if (event.code === 'F11') {
      // The platform's keys, as in the window: never passed to the program.
      event.preventDefault();
      if (event.repeat) return;
      if (event.ctrlKey) {
        squarePixels = !squarePixels;
        layout();
      } else {
        toggleFullscreen();
      }
      return;
    }
    const hostKey = HostKeyCodes.indexOf(event.code);
    const character = event.key.length === 1 ? event.key.charCodeAt(0) : 0;
    if (hostKey < 0 && character === 0) return;
    const modifiers = (leftAltDown && event.altKey ? HostModLeftAlt : 0) | (event.ctrlKey ? HostModCtrl : 0) |
                      (event.shiftKey ? HostModShift : 0);
    // The browser's own Ctrl shortcuts (reload, new tab, ...) stay the browser's,
    // but for undo and redo (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z), which are the program's.
    const editKey = event.ctrlKey && !event.altKey && !event.metaKey && (event.code === 'KeyZ' || event.code === 'KeyY');
    if (editKey || (!event.ctrlKey && !event.metaKey)) event.preventDefault();
    post([Key, hostKey, modifiers, character]);
  });

  // Leaving the page (reload, closing the tab, another address) with unsaved edits
  // asks first, as closing the window does; the browser words the question.
  window.addEventListener('beforeunload', function (event) {
    if (!unsaved || ended) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // --- The sprite folder -------------------------------------------------------------
  // Mounted before the program starts, so that it runs in the folder at once; the
  // files come from IndexedDB a moment later. Until then the program shows its menu
  // on the empty folder and its input waits, so nothing can be saved over files not
  // yet loaded; when they are there it lists the folder again.
  function openFolder() {
    FS = Module.FS;
    routeFolderStorage();
    FS.mkdir(Folder);
    FS.mount(FS.filesystems.IDBFS, {}, Folder);
    FS.chdir(Folder);
    FS.syncfs(true, function (error) {
      if (error) say('The files kept in this browser could not be read; the folder starts empty.', true);
      seedOnce().then(function () {
        ready = true;
        document.body.dataset.state = 'ready';
        refreshList();
        post([FolderChanged, 0, 0, 0]);
      });
    });
  }

  // Writes the folder through to IndexedDB in one transaction; resolves to false
  // when the browser refused (storage full). IDBFS reports a failed put, but a
  // transaction that the browser aborts (as it does when the quota is exceeded)
  // would leave it waiting for ever: the page watches the folder's transactions
  // for that itself.
  let watchTransaction = null;
  let storingNow = false;
  function storeFolder() {
    return new Promise(function (resolve) {
      let settled = false;
      function finish(stored) {
        if (settled) return;
        settled = true;
        watchTransaction = null;
        storingNow = false;
        if (stored) {
          resolve(true);
          return;
        }
        // Nothing of the refused transaction was kept: the folder goes back to what
        // storage holds, so that a save reported as failed has changed no file.
        FS.syncfs(true, function () { resolve(false); });
      }
      watchTransaction = function (transaction) {
        transaction.addEventListener('abort', function () { finish(false); });
      };
      storingNow = true;
      FS.syncfs(false, function (error) { finish(!error); });
    });
  }

  // The folder goes to storage when the program has finished a save (its rename
  // asks for the store) and after the page's own changes. Emscripten would also
  // write the whole folder at every fsync of a single file, half-way through a
  // save: those writes are left to the store that ends the save, which then puts
  // the folder's new state in storage at once.
  function routeFolderStorage() {
    const IDBFS = FS.filesystems.IDBFS;
    const syncfs = IDBFS.syncfs;
    IDBFS.syncfs = function (mount, populate, callback) {
      if (!populate && !storingNow) {
        callback(null);
        return;
      }
      syncfs(mount, populate, callback);
    };
    const getDB = IDBFS.getDB;
    IDBFS.getDB = function (name, callback) {
      getDB(name, function (error, db) {
        if (db && !db.grfWatched) {
          db.grfWatched = true;
          const transaction = db.transaction;
          db.transaction = function () {
            const opened = transaction.apply(db, arguments);
            if (watchTransaction) watchTransaction(opened);
            return opened;
          };
        }
        callback(error, db);
      });
    };
  }

  function seedOnce() {
    let seeded = false;
    try { seeded = localStorage.getItem('grfedit.seeded') === '1'; } catch (e) { /* no local storage */ }
    if (seeded) return Promise.resolve();
    return fetch('samples/list.txt').then(function (response) { return response.ok ? response.text() : ''; })
      .then(function (list) {
        const names = list.split('\n').filter(function (name) { return name; });
        return Promise.all(names.map(function (name) {
          return fetch('samples/' + name).then(function (response) {
            if (!response.ok) return;
            return response.arrayBuffer().then(function (bytes) {
              if (!exists(name)) FS.writeFile(Folder + '/' + name, new Uint8Array(bytes));
            });
          });
        }));
      })
      .then(function () { return page.store(); })
      .then(function (stored) {
        if (stored) try { localStorage.setItem('grfedit.seeded', '1'); } catch (e) { /* seeded again next time */ }
      })
      .catch(function () { say('The sample files could not be fetched.', true); });
  }

  function exists(name) {
    try {
      return FS.isFile(FS.stat(Folder + '/' + name).mode);
    } catch (e) {
      return false;
    }
  }

  function folderNames() {
    return FS.readdir(Folder).filter(exists).sort();
  }

  function refreshList() {
    if (!FS || !ready) return;
    const selected = fileList.value;
    fileList.textContent = '';
    folderNames().forEach(function (name) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      fileList.appendChild(option);
    });
    fileList.value = selected;
    if (fileList.selectedIndex < 0 && fileList.options.length > 0) fileList.selectedIndex = 0;
  }

  function say(text, problem) {
    message.textContent = text;
    message.classList.toggle('problem', !!problem);
  }

  // A file is taken as the menu lists sprite files: a name of 1 to 8 letters or
  // digits with .GRF, 21031 bytes, the signature at the start.
  function uploadProblem(name, bytes) {
    if (!/^[A-Za-z0-9]{1,8}\.grf$/i.test(name)) {
      return name + ' was not added: a sprite file is named with 1 to 8 letters or digits and .GRF.';
    }
    if (bytes.length !== SpriteFileBytes) {
      return name + ' was not added: a sprite file has ' + SpriteFileBytes + ' bytes, this one has ' + bytes.length + '.';
    }
    for (let i = 0; i < Signature.length; i++) {
      if (bytes[i] !== Signature.charCodeAt(i)) return name + ' was not added: it does not start as a sprite file does.';
    }
    return '';
  }

  function upload(files) {
    if (!ready) return;
    const notes = [];
    let problem = false;
    let added = 0;
    const addedNotes = [];
    return Promise.all(Array.from(files).map(function (file) {
      return file.arrayBuffer().then(function (buffer) { return { name: file.name, bytes: new Uint8Array(buffer) }; });
    })).then(function (loaded) {
      loaded.forEach(function (file) {
        const why = uploadProblem(file.name, file.bytes);
        if (why) {
          notes.push(why);
          problem = true;
          return;
        }
        const name = file.name.toUpperCase();
        const backup = name.replace(/\.GRF$/, '.BAK');
        let kept = false;
        if (exists(name)) {
          if (exists(backup)) FS.unlink(Folder + '/' + backup);
          FS.rename(Folder + '/' + name, Folder + '/' + backup);
          kept = true;
        }
        FS.writeFile(Folder + '/' + name, file.bytes);
        added++;
        addedNotes.push(name + ' added' + (kept ? '; the one before is kept as ' + backup : '') + '.');
      });
      return added > 0 ? page.store() : true;
    }).then(function (stored) {
      if (stored) {
        notes.push.apply(notes, addedNotes);
      } else {
        notes.push('The browser would not store the files (its storage is full): the folder is as it was.');
        problem = true;
      }
      const count = folderNames().filter(function (name) { return /\.GRF$/.test(name); }).length;
      if (count > MenuFiles) notes.push('The menu lists the first ' + MenuFiles + ' sprite files of the folder.');
      post([FolderChanged, 0, 0, 0]);
      refreshList();
      say(notes.join('\n'), problem);
    });
  }

  function saveBlob(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  document.getElementById('upload').addEventListener('click', function () { uploadInput.click(); });
  uploadInput.addEventListener('change', function () {
    const files = uploadInput.files;
    if (files && files.length) upload(files).then(function () { uploadInput.value = ''; });
  });
  document.getElementById('download').addEventListener('click', function () {
    const name = fileList.value;
    if (!name || !exists(name)) return;
    saveBlob(new Blob([FS.readFile(Folder + '/' + name)], { type: 'application/octet-stream' }), name);
  });
  document.getElementById('delete').addEventListener('click', function () {
    const name = fileList.value;
    if (!name || !exists(name)) return;
    if (!window.confirm('Delete ' + name + ' from this browser? It cannot be brought back.')) return;
    FS.unlink(Folder + '/' + name);
    page.store().then(function (stored) {
      say(stored ? name + ' deleted.' : 'The browser would not store the change: ' + name + ' is still there.', !stored);
      post([FolderChanged, 0, 0, 0]);
    });
    refreshList();
  });
  document.getElementById('screenshot').addEventListener('click', function () {
    canvas.toBlob(function (blob) { if (blob) saveBlob(blob, 'GRFEDIT.PNG'); }, 'image/png');
  });
  page.upload = upload;
  // For the page's other scripts (sheets.js): the message line, and waking the
  // program for what they handed it outside the event queue.
  page.say = say;
  page.wake = function () { post([Wake, 0, 0, 0]); };
})();
