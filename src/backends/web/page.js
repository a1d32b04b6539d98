// The page around grfedit.wasm: the canvas, input into the program's event queue,
// and the file controls beside the screen; store.js keeps the sprite folder.
// grfedit.js finds this side as Module.grfPage (see web_library.js).
'use strict';
(function () {
  const store = window.grfStore;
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
  const PointerAt = 1, PointerBy = 2, Button = 3, LockLost = 4, Key = 5, FolderChanged = 6, LockTaken = 7,
        PickFile = 8, Wake = 9, BankWanted = 10;

  const screen = document.getElementById('screen');
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const fileList = document.getElementById('files');
  const message = document.getElementById('message');
  const lockBox = document.getElementById('lock');
  const uploadInput = document.getElementById('upload-input');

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
  let lastPointer = '';
  let buttonsDown = 0;
  let leftAltDown = false;
  let unsaved = false;        // the bank holds edits that are not in the folder
  let bankWaiters = [];       // the page's asks for the bank, answered together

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
      store.programWaits();
      // The program has ended: nothing wakes it again.
      if (ended) return;
      if (listening() && events.length > 0) {
        wake();
        return;
      }
      waiter = wake;
      if (timeout >= 0) waitTimer = setTimeout(wakeProgram, timeout);
    },
    takeEvent: function () {
      return listening() ? events.shift() : undefined;
    },
    // The program's saves write the folder through; its searches rescan it.
    store: function () {
      const done = store.store();
      done.then(refreshList);
      return done;
    },
    look: function () {
      return store.look().then(function (changed) { if (changed) refreshList(); });
    },
    rescans: function () { return store.rescans(); },
    programWaits: function () { store.programWaits(); },
    // The window's title: the file, a marker for unsaved edits, how to free the mouse.
    title: function (text, edited) {
      document.title = text;
      unsaved = !!edited;
    },
    // A question of the program (MENU or NEW FILE, for instance): a dialog over the
    // screen with one button an answer; `done` gets the number of the one chosen.
    ask: function (title, text, answers, done) { askInPage(title, text, answers, done); },
    // Something the program tells (the keys on F1, files it cannot list): the side panel.
    message: function (text) { say(text, false); },
    // The bank the page asked for (wantBank): where its bytes lie in the program's
    // memory, and the file's name; size 0 while no sprite file is loaded.
    bank: function (pointer, size, name) {
      const waiting = bankWaiters;
      bankWaiters = [];
      const bank = { pointer: pointer, size: size, name: name };
      for (const resolve of waiting) resolve(bank);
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

  // The program gets input once the folder is loaded, and never while the page
  // changes the folder.
  function listening() { return ready && !store.holding(); }

  function wakeProgram() {
    if (store.holding()) return;
    clearTimeout(waitTimer);
    const wake = waiter;
    waiter = null;
    if (wake) wake();
  }

  function post(record) {
    if (ended) return;
    events.push(record);
    if (listening()) wakeProgram();
  }

  function askInPage(title, text, answers, done) {
    if (document.pointerLockElement) document.exitPointerLock();
    const box = document.createElement('div');
    box.id = 'question';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-label', title);
    box.style.cssText = 'position:fixed;inset:0;display:flex;align-items:center;justify-content:center;' +
                        'background:rgba(0,0,0,0.6)';
    const panel = document.createElement('div');
    panel.style.cssText = 'background:#222;padding:1.2em;max-width:28em;border:1px solid #555';
    const words = document.createElement('p');
    words.textContent = text;
    panel.appendChild(words);
    const row = document.createElement('div');
    row.className = 'row';
    answers.forEach(function (name, k) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = name;
      button.dataset.answer = name.toLowerCase();
      button.addEventListener('click', function () { finish(k); });
      row.appendChild(button);
    });
    panel.appendChild(row);
    box.appendChild(panel);
    // Enter takes the first answer, Esc the last, as in the window's box.
    function onKey(event) {
      if (event.key !== 'Enter' && event.key !== 'Escape') return;
      event.preventDefault();
      event.stopImmediatePropagation();
      finish(event.key === 'Enter' ? 0 : answers.length - 1);
    }
    function finish(k) {
      window.removeEventListener('keydown', onKey, true);
      box.remove();
      canvas.focus();
      done(k);
    }
    window.addEventListener('keydown', onKey, true);
    document.body.appendChild(box);
    box.querySelector('button').focus();
  }

  function showEnd(text) {
    ended = true;
    if (document.pointerLockElement) document.exitPointerLock();
    document.getElementById('ended-text').textContent = text;
    document.getElementById('ended').hidden = false;
    document.body.dataset.state = 'ended';
  }

  // The program's code is compiled while the rest of the page loads (grfedit.js
  // would start only once it has run); the browser keeps the compiled code between
  // visits. grfedit.js instantiates it with its imports. A server that does not send
  // it as application/wasm (which streaming needs) has it compiled from its bytes.
  function fetchProgram() { return fetch('grfedit.wasm', { credentials: 'same-origin' }); }
  const compiledProgram = WebAssembly.compileStreaming &&
                          WebAssembly.compileStreaming(fetchProgram()).catch(function () {
                            return fetchProgram().then(function (response) {
                              if (!response.ok) throw new Error('grfedit.wasm: ' + response.status);
                              return response.arrayBuffer();
                            }).then(function (bytes) { return WebAssembly.compile(bytes); });
                          });
  if (compiledProgram) compiledProgram.catch(function () { /* reported when grfedit.js asks for it */ });
  function instantiateProgram(imports, receive) {
    compiledProgram.then(function (compiled) {
      return WebAssembly.instantiate(compiled, imports).then(function (instance) { receive(instance, compiled); });
    }).catch(function (error) {
      console.error(error);
      showEnd('grfedit has stopped: its program could not be loaded (' + error.message + ')');
    });
    return {};
  }

  window.Module = {
    grfPage: page,
    canvas: canvas,
    instantiateWasm: compiledProgram ? instantiateProgram : undefined,
    preRun: [startFolder],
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
  // The wheel pages the menu's list as Page Down and Page Up do.
  canvas.addEventListener('wheel', function (event) {
    event.preventDefault();
    if (event.deltaY === 0) return;
    post([Key, HostKeyCodes.indexOf(event.deltaY > 0 ? 'PageDown' : 'PageUp'), 0, 0]);
  }, { passive: false });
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
    // While a name is offered (a modal dialog), the keys are the dialog's.
    if (isControl(event.target) || offer.open || ended) return;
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
    // but for undo, redo and save (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, Ctrl+S), which are the
    // program's.
    const editKey = event.ctrlKey && !event.altKey && !event.metaKey &&
                    (event.code === 'KeyZ' || event.code === 'KeyY' || event.code === 'KeyS');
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
  // Made before the program starts, so that it runs in the folder at once; the
  // files come from storage a moment later. Until then the program shows its menu
  // on the empty folder and its input waits, so nothing can be saved over files not
  // yet loaded; when they are there it lists the folder again.
  function startFolder() {
    store.mount(Module.FS, {
      changed: function () {
        refreshList();
        post([FolderChanged, 0, 0, 0]);
        wakeProgram();
      },
      say: function (text, problem) { report(problem ? [] : [text], problem ? [text] : []); }
    });
    store.load().then(function (loaded) {
      if (loaded.failed) say('The files kept in this browser could not be read; the folder starts empty.', true);
      if (!loaded.writer) say(ReadOnlyText, true);
      return loaded.writer ? seedOnce() : null;
    }).then(function () {
      ready = true;
      document.body.dataset.state = 'ready';
      showSource();
      refreshList();
      post([FolderChanged, 0, 0, 0]);
    });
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
              return { name: name, bytes: new Uint8Array(bytes) };
            });
          });
        }));
      })
      .then(function (files) {
        return store.change(function (storeNow) {
          files.forEach(function (file) { if (file && !store.findName(file.name)) store.write(file.name, file.bytes); });
          return storeNow();
        });
      })
      .then(function (code) { return code === 0; })
      .then(function (stored) {
        if (stored) try { localStorage.setItem('grfedit.seeded', '1'); } catch (e) { /* seeded again next time */ }
      })
      .catch(function () { say('The sample files could not be fetched.', true); });
  }

  const ReadOnlyText = 'The sprite folder is open in another tab of this browser: this tab shows it but cannot ' +
                       'change it. Close the other tab to work here.';

  function exists(name) { return store.isFile(name); }

  function folderNames() { return store.names(); }

  function refreshList() {
    if (!ready) return;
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

  // --- Messages ----------------------------------------------------------------------
  // The last report stands in the panel, what went through apart from what was
  // refused; earlier reports move to the list below it, which keeps the newest few.
  const KeptReports = 30;
  const history = document.getElementById('history');
  function report(done, refused) {
    if (message.childNodes.length > 0) {
      const old = document.createElement('div');
      old.className = message.className;
      while (message.firstChild) old.appendChild(message.firstChild);
      history.insertBefore(old, history.firstChild);
      while (history.childNodes.length > KeptReports) history.removeChild(history.lastChild);
    }
    [[done, 'done'], [refused, 'refused']].forEach(function (part) {
      if (part[0].length === 0) return;
      const list = document.createElement('ul');
      list.className = part[1];
      part[0].forEach(function (text) {
        const item = document.createElement('li');
        item.textContent = text;
        list.appendChild(item);
      });
      message.appendChild(list);
    });
    message.className = refused.length ? 'problem' : '';
  }

  function say(text, problem) { report(problem ? [] : [text], problem ? [text] : []); }

  // --- Files in ----------------------------------------------------------------------
  // A file is taken as the menu lists sprite files: a name of 1 to 8 letters or
  // digits with .GRF, 21031 bytes, the signature at the start. Names the same in
  // capitals are one name.
  const FittingName = /^[A-Za-z0-9]{1,8}\.grf$/i;
  function contentProblem(name, bytes) {
    if (bytes.length !== SpriteFileBytes) {
      return name + ' was not added: a sprite file has ' + SpriteFileBytes + ' bytes, this one has ' + bytes.length + '.';
    }
    for (let i = 0; i < Signature.length; i++) {
      if (bytes[i] !== Signature.charCodeAt(i)) return name + ' was not added: it does not start as a sprite file does.';
    }
    return '';
  }

  function nameProblem(name) {
    return name + ' was not added: a sprite file is named with 1 to 8 letters or digits and .GRF.';
  }

  // A name that fits, made from one that does not: its letters and digits, in
  // capitals, at most eight ("ARMY (1).GRF" -> "ARMY1.GRF").
  function fittingName(name) {
    const base = name.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9]/g, '').toUpperCase().slice(0, 8);
    return (base || 'SPRITE') + '.GRF';
  }

  // Offers a fitting name for a sprite file whose name does not fit, in the page's
  // dialog (#offer), one file after another; resolves to the name taken, or '' when
  // the offer is skipped (Skip or Esc). The box takes only letters and digits, at
  // most eight: whatever else is typed or pasted is dropped as it comes.
  const offer = document.getElementById('offer'), offerName = document.getElementById('offer-name');
  offerName.addEventListener('input', function () {
    const fitting = offerName.value.replace(/[^A-Za-z0-9]/g, '').slice(0, 8);
    if (fitting !== offerName.value) offerName.value = fitting;
  });
  let offers = Promise.resolve();
  let askName = function (name, offered) {
    const turn = offers.then(function () {
      return new Promise(function (resolve) {
        document.getElementById('offer-text').textContent =
            name + ' cannot be added under its own name (1 to 8 letters or digits and .GRF).';
        offerName.value = offered.slice(0, -4);
        offer.returnValue = '';
        offer.addEventListener('close', function () {
          resolve(offer.returnValue ? offerName.value.toUpperCase() + '.GRF' : '');
        }, { once: true });
        offer.showModal();
        offerName.select();
      });
    });
    offers = turn;
    return turn;
  };

  function backupName(name) {
    const extension = name.slice(-4);
    return name.slice(0, -4) + extension.replace(/./g, function (letter, i) {
      const bak = '.BAK'[i];
      return letter === letter.toLowerCase() && letter !== letter.toUpperCase() ? bak.toLowerCase() : bak;
    });
  }

  async function upload(files) {
    if (!ready) return;
    const done = [], refused = [];
    if (!store.writer()) {
      say(ReadOnlyText, true);
      return;
    }
    const taking = [];
    const taken = new Map();   // name in capitals -> the name it came with
    for (const file of Array.from(files)) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const why = contentProblem(file.name, bytes);
      if (why) {
        refused.push(why);
        continue;
      }
      let name = file.name;
      if (!FittingName.test(name)) {
        const chosen = await askName(name, fittingName(name));
        if (!chosen) {
          refused.push(name + ' was not added: no name was chosen for it.');
          continue;
        }
        if (!FittingName.test(chosen)) {
          refused.push(nameProblem(chosen));
          continue;
        }
        name = chosen;
      }
      const key = name.toUpperCase();
      if (taken.has(key)) {
        refused.push(file.name + ' was not added: ' + taken.get(key) + ' in the same upload has that name.');
        continue;
      }
      taken.set(key, file.name);
      taking.push({ name: key, from: file.name, bytes: bytes });
    }
    const stored = taking.length === 0 ? 0 : await store.change(function (storeNow) {
      for (const file of taking) {
        // An existing file of that name, in whatever letter case, is replaced under
        // its own name and kept as its backup.
        const existing = store.findName(file.name);
        const name = existing || file.name;
        let kept = '';
        if (existing) {
          kept = backupName(existing);
          const oldBackup = store.findName(kept);
          if (oldBackup) store.remove(oldBackup);
          store.write(kept, store.read(existing));
        }
        store.write(name, file.bytes);
        file.note = name + ' added' + (file.from !== name ? ' (from ' + file.from + ')' : '') +
                    (kept ? '; the one before is kept as ' + kept : '') + '.';
      }
      return storeNow();
    });
    if (stored === 0) {
      taking.forEach(function (file) { done.push(file.note); });
    } else {
      refused.push(store.isBrowserFolder() ? 'The browser would not store the files (its storage is full): the folder is as it was.'
                                           : 'The folder would not take the files: it is as it was.');
    }
    const count = folderNames().filter(function (name) { return /\.GRF$/i.test(name); }).length;
    if (count > MenuFiles) done.push('The menu lists the first ' + MenuFiles + ' sprite files of the folder.');
    refreshList();
    report(done, refused);
  }

  // --- Files out ---------------------------------------------------------------------
  function saveBlob(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  // A sprite file picked in the side list: the menu shows it, on the page of 12 that
  // holds it, as if its name had been clicked there.
  fileList.addEventListener('change', function () {
    const match = /^([^.]{1,8})\.grf$/i.exec(fileList.value || '');
    if (!match) return;
    const words = [0, 0];
    for (let i = 0; i < match[1].length; i++) words[i >> 2] |= (match[1].charCodeAt(i) & 0xFF) << (8 * (i & 3));
    post([PickFile, words[0], words[1], 0]);
  });

  // The folder's sprite files and backups in one .zip, as the folder holds them now.
  function downloadAll() {
    return store.rescan().then(function () {
      const names = folderNames().filter(function (name) { return /\.(grf|bak)$/i.test(name); });
      if (names.length === 0) {
        say('The folder holds no sprite files to download.', true);
        return;
      }
      const files = names.map(function (name) {
        return { name: name, input: store.read(name), lastModified: new Date() };
      });
      return import('./client-zip.js').then(function (zip) { return zip.downloadZip(files).blob(); }).then(function (blob) {
        saveBlob(blob, 'GRFEDIT.ZIP');
        say(names.length + ' files downloaded in GRFEDIT.ZIP: ' + names.join(', ') + '.', false);
      });
    }).catch(function () { say('The files could not be put in a .zip.', true); });
  }

  // --- The folder shown --------------------------------------------------------------
  const folderLabel = document.getElementById('folder-label');
  const reopenButton = document.getElementById('reopen');
  function showSource() {
    folderLabel.textContent = store.isBrowserFolder() ? 'Sprite folder (kept in this browser)'
                                                      : 'Sprite folder: ' + store.sourceName();
    document.getElementById('browser-folder').hidden = store.isBrowserFolder();
  }

  function leaveFolderOk() {
    return !unsaved || window.confirm('The open file has unsaved edits. Open another folder all the same?');
  }

  function openDirectory(directory) {
    return store.openDirectory(directory).then(function () {
      showSource();
      reopenButton.hidden = true;
      say('Working in the folder ' + directory.name + '.', false);
    }, function (error) {
      say('The folder ' + directory.name + ' could not be opened: ' + (error && error.message || error) + '.', true);
    });
  }

  if (window.showDirectoryPicker) {
    document.getElementById('folder-row').hidden = false;
    document.getElementById('open-folder').addEventListener('click', function () {
      if (!ready || !leaveFolderOk()) return;
      window.showDirectoryPicker({ id: 'grfedit', mode: 'readwrite' }).then(openDirectory, function () {});
    });
    store.rememberedFolder().then(function (directory) {
      if (!directory) return;
      reopenButton.textContent = 'Reopen ' + directory.name;
      reopenButton.hidden = false;
      reopenButton.addEventListener('click', function () {
        if (!ready || !leaveFolderOk()) return;
        // The browser asks the user again after a click.
        Promise.resolve(directory.requestPermission ? directory.requestPermission({ mode: 'readwrite' }) : 'granted')
          .then(function (state) {
            if (state === 'granted') return openDirectory(directory);
            say('The folder ' + directory.name + ' was not opened: the browser was not allowed to use it.', true);
          }, function (error) { say('The folder ' + directory.name + ' could not be opened: ' + error.message + '.', true); });
      });
    });
  }
  document.getElementById('browser-folder').addEventListener('click', function () {
    if (!ready || !leaveFolderOk()) return;
    store.useBrowserFolder().then(function () {
      showSource();
      say('Working in the folder kept in this browser.', false);
    });
  });

  // --- The buttons -------------------------------------------------------------------
  document.getElementById('upload').addEventListener('click', function () { uploadInput.click(); });
  uploadInput.addEventListener('change', function () {
    const files = uploadInput.files;
    if (files && files.length) upload(files).then(function () { uploadInput.value = ''; });
  });
  // Files dropped anywhere on the page are uploaded.
  document.addEventListener('dragover', function (event) {
    if (!event.dataTransfer || Array.from(event.dataTransfer.types).indexOf('Files') < 0) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', function (event) {
    if (!event.dataTransfer || !event.dataTransfer.files.length) return;
    event.preventDefault();
    upload(event.dataTransfer.files);
  });
  document.getElementById('download').addEventListener('click', function () {
    const name = fileList.value;
    if (!name || !exists(name)) return;
    saveBlob(new Blob([store.read(name)], { type: 'application/octet-stream' }), name);
  });
  document.getElementById('download-all').addEventListener('click', downloadAll);
  document.getElementById('delete').addEventListener('click', function () {
    const name = fileList.value;
    if (!name || !exists(name)) return;
    if (!store.writer()) {
      say(ReadOnlyText, true);
      return;
    }
    if (!window.confirm('Delete ' + name + ' from ' + (store.isBrowserFolder() ? 'this browser' : 'the folder ' + store.sourceName()) +
                        '? It cannot be brought back.')) return;
    store.change(function (storeNow) {
      store.remove(name);
      return storeNow();
    }).then(function (code) {
      refreshList();
      if (code === 0) say(name + ' deleted.', false);
      else say((store.isBrowserFolder() ? 'The browser' : 'The folder') + ' would not take the change: ' + name + ' is still there.', true);
    });
  });
  document.getElementById('screenshot').addEventListener('click', function () {
    canvas.toBlob(function (blob) { if (blob) saveBlob(blob, 'GRFEDIT.PNG'); }, 'image/png');
  });
  page.upload = upload;
  page.downloadAll = downloadAll;
  // Test hooks: a folder handle in place of the picker's, and the answer to the
  // offer of a fitting name.
  page.openDirectory = openDirectory;
  page.answerNames = function (answer) { askName = function (name, offered) { return Promise.resolve(answer(name, offered)); }; };
  // For the page's other scripts (sheets.js): the message line, a download, and
  // waking the program for what they handed it outside the event queue.
  page.say = say;
  page.saveBlob = saveBlob;
  page.wake = function () { post([Wake, 0, 0, 0]); };
  // Asks the program for its bank, which it hands down when it next waits on the
  // menu or in the editor: resolves to { pointer, size, name } (see bank above),
  // for use before the program runs again.
  page.wantBank = function () {
    return new Promise(function (resolve) {
      bankWaiters.push(resolve);
      if (bankWaiters.length === 1) post([BankWanted, 0, 0, 0]);
    });
  };
})();
