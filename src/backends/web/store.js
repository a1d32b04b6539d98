// Where the page's sprite folder is kept. The program works in a folder in memory
// (/grf); this keeps it in step with one source: the browser's IndexedDB (the
// default) or a folder of the computer opened through the File System Access API.
//
// - A store writes only what differs from what the source is known to hold, and
//   writes new names and backups before it replaces a sprite file; a store the
//   source refuses changes nothing there and puts the changed names in memory back
//   as they were, so the save that asked for it fails with the folder as it was.
// - Stores, rescans and the page's own changes (upload, delete, ...) run one at a
//   time, and a page change never lands inside a save: it waits until the program
//   is back waiting for input, and the program gets no input while it runs.
// - Of several tabs of one browser, one keeps the browser's folder (a Web Lock held
//   for the tab's life); the others show it, follow its changes and refuse to
//   change it, until that tab is closed and one of them takes over.
'use strict';
window.grfStore = (function () {
  const Folder = '/grf';
  const DatabaseName = '/grf', DatabaseVersion = 21, FileStore = 'FILE_DATA';
  const FileMode = 33206;   // a regular file, rw for all, as the folder's entries always were
  const LockName = 'grfedit-folder';
  const ErrorAccessDenied = 5, ErrorDiskFull = 101;
  // A folder of the computer may hold anything: only names the program may use
  // are brought into memory, and only at most this size.
  const MirroredName = /\.(grf|bak)$|\.\$\$\$/i;
  const MirroredBytes = 1 << 20;

  let FS = null;
  let source = null;
  let known = new Map();   // name -> bytes the source holds, as far as this page knows
  let chain = Promise.resolve();
  let programInFiles = false;
  let jobRunning = false;
  const jobs = [];
  let channel = null;
  let hooks = { changed: function () {}, say: function () {} };

  // --- One at a time -----------------------------------------------------------------
  function enqueue(task) {
    const run = chain.then(task);
    chain = run.catch(function () {});
    return run;
  }

  // A page change: runs once the program is out of its file work, alone.
  function queueJob(task) {
    return new Promise(function (resolve, reject) {
      jobs.push({ task: task, resolve: resolve, reject: reject });
      pumpJobs();
    });
  }

  function pumpJobs() {
    if (jobRunning || programInFiles || jobs.length === 0) return;
    const job = jobs.shift();
    jobRunning = true;
    enqueue(job.task).then(job.resolve, job.reject).then(function () {
      jobRunning = false;
      hooks.changed();
      pumpJobs();
    });
  }

  // --- The folder in memory ----------------------------------------------------------
  function memoryNames() {
    return FS.readdir(Folder).filter(function (name) { return isFile(name); }).sort();
  }

  function isFile(name) {
    try {
      return FS.isFile(FS.stat(Folder + '/' + name).mode);
    } catch (e) {
      return false;
    }
  }

  function readMemory(name) { return FS.readFile(Folder + '/' + name); }
  function writeMemory(name, bytes) { FS.writeFile(Folder + '/' + name, bytes); }
  function removeMemory(name) { if (isFile(name)) FS.unlink(Folder + '/' + name); }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // What differs between memory and the source: new names first, then changed
  // files (sprite files last, after their backups), then names that have gone.
  function changesInMemory() {
    const added = [], changed = [], removed = [];
    const names = memoryNames();
    for (const name of names) {
      const bytes = readMemory(name);
      const was = known.get(name);
      if (!was) added.push({ name: name, bytes: bytes, was: null });
      else if (!sameBytes(was, bytes)) changed.push({ name: name, bytes: bytes, was: was });
    }
    known.forEach(function (bytes, name) {
      if (names.indexOf(name) < 0) removed.push({ name: name, bytes: null, was: bytes });
    });
    changed.sort(function (a, b) { return /\.grf$/i.test(a.name) - /\.grf$/i.test(b.name); });
    return added.concat(changed, removed);
  }

  function putBackInMemory(changes) {
    for (const change of changes) {
      if (change.was) writeMemory(change.name, change.was);
      else removeMemory(change.name);
    }
  }

  // Memory becomes what the source holds, but for names changed in memory and not
  // stored yet (a save under way).
  function takeFromSource(files) {
    const pending = new Set(changesInMemory().map(function (change) { return change.name; }));
    let differs = false;
    files.forEach(function (bytes, name) {
      if (pending.has(name)) return;
      if (!isFile(name) || !sameBytes(readMemory(name), bytes)) {
        writeMemory(name, bytes);
        differs = true;
      }
    });
    for (const name of memoryNames()) {
      if (!files.has(name) && !pending.has(name)) {
        removeMemory(name);
        differs = true;
      }
    }
    known = files;
    return differs;
  }

  function errorCode(error) {
    return error && error.name === 'QuotaExceededError' ? ErrorDiskFull
         : error && error.grfCode ? error.grfCode : ErrorAccessDenied;
  }

  // Writes what changed to the source; 0, or the error the program reports.
  function storeNow() {
    const changes = changesInMemory();
    if (changes.length === 0) return Promise.resolve(0);
    if (!source.writable()) {
      putBackInMemory(changes);
      return Promise.resolve(ErrorAccessDenied);
    }
    return source.write(changes).then(function () {
      for (const change of changes) {
        if (change.bytes) known.set(change.name, change.bytes);
        else known.delete(change.name);
      }
      if (channel && source.shared) channel.postMessage('stored');
      return 0;
    }, function (error) {
      putBackInMemory(changes);
      return errorCode(error);
    });
  }

  function rescanNow() {
    return source.read().then(takeFromSource, function () { return false; });
  }

  // Emscripten's rename over an existing file keeps the replaced file in its cache
  // of names, where a later delete of the name brings the replaced file back (and a
  // file then written under the name is lost from the folder's list). The replaced
  // file is deleted first, so that nothing of it stays behind; in memory nobody can
  // see the moment between.
  function mendRename() {
    const rename = FS.rename;
    FS.rename = function (oldPath, newPath) {
      let from = null, to = null;
      try { from = FS.lookupPath(oldPath).node; } catch (e) { /* rename reports it */ }
      try { to = FS.lookupPath(newPath).node; } catch (e) { /* nothing to replace */ }
      if (from && to && from !== to && !FS.isDir(from.mode) && !FS.isDir(to.mode)) FS.unlink(newPath);
      return rename.call(FS, oldPath, newPath);
    };
  }

  // --- The browser's folder: IndexedDB, in the layout emscripten's IDBFS used, so
  // that the files kept by earlier versions of the page are still there ---------------
  function openDatabase() {
    return new Promise(function (resolve, reject) {
      const opening = indexedDB.open(DatabaseName, DatabaseVersion);
      opening.onupgradeneeded = function () {
        const db = opening.result;
        const files = db.objectStoreNames.contains(FileStore) ? opening.transaction.objectStore(FileStore)
                                                             : db.createObjectStore(FileStore);
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
      };
      opening.onsuccess = function () { resolve(opening.result); };
      opening.onerror = function () { reject(opening.error); };
    });
  }

  let database = null;
  function withDatabase() {
    if (!database) database = openDatabase().catch(function (error) { database = null; throw error; });
    return database;
  }

  let writer = true;
  const browserSource = {
    name: 'this browser',
    shared: true,
    writable: function () { return writer; },
    read: function () {
      return withDatabase().then(function (db) {
        return new Promise(function (resolve, reject) {
          const files = new Map();
          const request = db.transaction(FileStore, 'readonly').objectStore(FileStore).openCursor();
          request.onsuccess = function () {
            const cursor = request.result;
            if (!cursor) {
              resolve(files);
              return;
            }
            const key = String(cursor.key), value = cursor.value;
            if (key.startsWith(Folder + '/') && key.indexOf('/', Folder.length + 1) < 0 && value && value.contents &&
                (value.mode & 0xF000) === 0x8000) {
              files.set(key.slice(Folder.length + 1), new Uint8Array(value.contents));
            }
            cursor.continue();
          };
          request.onerror = function () { reject(request.error); };
        });
      });
    },
    // One transaction: all of it is kept, or none (a full storage aborts it).
    write: function (changes) {
      return withDatabase().then(function (db) {
        return new Promise(function (resolve, reject) {
          const transaction = db.transaction(FileStore, 'readwrite');
          const files = transaction.objectStore(FileStore);
          const now = new Date();
          for (const change of changes) {
            const key = Folder + '/' + change.name;
            if (change.bytes) files.put({ timestamp: now, mode: FileMode, contents: change.bytes }, key);
            else files.delete(key);
          }
          transaction.oncomplete = function () { resolve(); };
          transaction.onabort = function () { reject(transaction.error || { name: 'QuotaExceededError' }); };
          transaction.onerror = function (event) { event.preventDefault(); };
        });
      });
    }
  };

  // Takes the browser's folder for this tab, or waits for it; resolves at once
  // with whether this tab keeps it.
  function claimBrowserFolder() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise(function (resolve) {
      navigator.locks.request(LockName, { ifAvailable: true }, function (lock) {
        if (lock) {
          resolve(true);
          return new Promise(function () {});
        }
        resolve(false);
        navigator.locks.request(LockName, function () {
          writer = true;
          queueJob(function () {
            hooks.say('The other tab has closed: this tab now keeps the sprite folder.', false);
            return source === browserSource ? rescanNow() : false;
          });
          return new Promise(function () {});
        });
        return undefined;
      });
    });
  }

  // --- A folder of the computer -----------------------------------------------------
  function folderSource(directory) {
    const seen = new Map();   // name -> { size, lastModified, bytes }
    const refused = new Set();   // names in the folder that are too big to be brought in
    return {
      name: directory.name,
      directory: directory,
      shared: false,
      writable: function () { return true; },
      read: async function () {
        const files = new Map();
        refused.clear();
        for await (const [name, handle] of directory.entries()) {
          if (handle.kind !== 'file' || !MirroredName.test(name)) continue;
          const file = await handle.getFile();
          if (file.size > MirroredBytes) {
            refused.add(name.toUpperCase());
            continue;
          }
          const before = seen.get(name);
          if (before && before.size === file.size && before.lastModified === file.lastModified) {
            files.set(name, before.bytes);
            continue;
          }
          const bytes = new Uint8Array(await file.arrayBuffer());
          seen.set(name, { size: file.size, lastModified: file.lastModified, bytes: bytes });
          files.set(name, bytes);
        }
        for (const name of Array.from(seen.keys())) if (!files.has(name)) seen.delete(name);
        return files;
      },
      // Each file is written whole through createWritable, which replaces it only
      // when closed. When one fails, the names already written go back as they were.
      write: async function (changes) {
        for (const change of changes) {
          if (change.bytes && refused.has(change.name.toUpperCase())) throw { grfCode: ErrorAccessDenied };
        }
        const done = [];
        try {
          for (const change of changes) {
            // A new name is never written over a file that another program has
            // put there meanwhile; it counts as written from the start, so that the
            // file a failed write leaves under it is removed too.
            if (!change.was && (await present(directory, change.name))) throw { grfCode: ErrorAccessDenied };
            if (!change.was) done.push(change);
            if (change.bytes) await writeWhole(directory, change.name, change.bytes);
            else await directory.removeEntry(change.name);
            seen.delete(change.name);
            if (change.was) done.push(change);
          }
        } catch (error) {
          for (const change of done.reverse()) {
            try {
              if (change.was) await writeWhole(directory, change.name, change.was);
              else await directory.removeEntry(change.name);
            } catch (e) { /* the next rescan shows the folder as it is */ }
          }
          throw error;
        }
      }
    };
  }

  async function present(directory, name) {
    try {
      await directory.getFileHandle(name);
      return true;
    } catch (error) {
      return !(error && error.name === 'NotFoundError');
    }
  }

  async function writeWhole(directory, name, bytes) {
    const handle = await directory.getFileHandle(name, { create: true });
    const stream = await handle.createWritable();
    try {
      await stream.write(bytes);
      await stream.close();
    } catch (error) {
      try { await stream.abort(); } catch (e) { /* closed already */ }
      throw error;
    }
  }

  // --- The remembered folder --------------------------------------------------------
  const SettingsName = 'grfedit-settings', SettingsStore = 'settings';
  function settings(mode, act) {
    return new Promise(function (resolve, reject) {
      const opening = indexedDB.open(SettingsName, 1);
      opening.onupgradeneeded = function () { opening.result.createObjectStore(SettingsStore); };
      opening.onerror = function () { reject(opening.error); };
      opening.onsuccess = function () {
        const db = opening.result;
        const transaction = db.transaction(SettingsStore, mode);
        const request = act(transaction.objectStore(SettingsStore));
        transaction.oncomplete = function () {
          db.close();
          resolve(request.result);
        };
        transaction.onabort = function () {
          db.close();
          reject(transaction.error);
        };
      };
    });
  }

  function remember(directory) {
    return settings('readwrite', function (store) {
      return directory ? store.put(directory, 'folder') : store.delete('folder');
    }).catch(function () {});
  }

  // --- What the page uses -----------------------------------------------------------
  return {
    Folder: Folder,
    // Makes the folder in memory the program's current folder (before it starts).
    mount: function (fs, pageHooks) {
      FS = fs;
      hooks = pageHooks;
      mendRename();
      source = browserSource;
      FS.mkdir(Folder);
      FS.chdir(Folder);
      if (typeof BroadcastChannel === 'function') {
        channel = new BroadcastChannel(LockName);
        channel.onmessage = function () {
          if (!writer && source === browserSource) queueJob(rescanNow);
        };
      }
    },
    // Loads the browser's folder; resolves to { writer, failed }.
    load: function () {
      return claimBrowserFolder().then(function (claimed) {
        writer = claimed;
        return enqueue(function () {
          return browserSource.read().then(function (files) {
            takeFromSource(files);
            return { writer: writer, failed: false };
          }, function () { return { writer: writer, failed: true }; });
        });
      });
    },
    writer: function () { return source.writable(); },
    sourceName: function () { return source.name; },
    isBrowserFolder: function () { return source === browserSource; },
    // The program's side: a store or a rescan starts its file work, which lasts
    // until it waits for input or a frame again.
    store: function () {
      programInFiles = true;
      return enqueue(storeNow);
    },
    rescans: function () { return !!source.rescans; },
    look: function () {
      programInFiles = true;
      return enqueue(function () { return source.rescans ? rescanNow() : false; });
    },
    programWaits: function () {
      programInFiles = false;
      pumpJobs();
    },
    holding: function () { return jobRunning; },
    // A change of the page's own: `task` changes memory and calls `store()` (given
    // to it), all while the program waits.
    change: function (task) {
      return queueJob(function () {
        return Promise.resolve(source.rescans ? rescanNow() : false).then(function () { return task(storeNow); });
      });
    },
    rescan: function () { return queueJob(rescanNow); },
    // Works in a folder of the computer from now on.
    openDirectory: function (directory) {
      return queueJob(function () {
        const next = folderSource(directory);
        next.rescans = true;
        return next.read().then(function (files) {
          source = next;
          takeFromSource(files);
          return remember(directory);
        });
      });
    },
    useBrowserFolder: function () {
      return queueJob(function () {
        source = browserSource;
        return browserSource.read().then(takeFromSource).then(function () { return remember(null); });
      });
    },
    rememberedFolder: function () {
      return settings('readonly', function (store) { return store.get('folder'); }).catch(function () { return undefined; });
    },
    names: memoryNames,
    isFile: isFile,
    read: readMemory,
    write: writeMemory,
    remove: removeMemory,
    // The name in the folder that is `name` in capitals, or ''.
    findName: function (name) {
      const wanted = name.toUpperCase();
      return memoryNames().find(function (n) { return n.toUpperCase() === wanted; }) || '';
    }
  };
})();
