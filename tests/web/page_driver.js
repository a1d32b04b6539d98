// Reading the page back in the web tests: its folder, what the browser's storage
// holds for it, its messages (opening and clicking the page: web_support.js).
'use strict';
const assert = require('assert');
const support = require('./web_support');

// The page's folder (the program's current folder), name -> Buffer.
async function folderFiles(page) {
  const files = await page.evaluate(function () {
    const FS = Module.FS;
    const out = {};
    for (const name of FS.readdir('/grf')) {
      const path = '/grf/' + name;
      if (!FS.isFile(FS.stat(path).mode)) continue;
      let text = '';
      const bytes = FS.readFile(path);
      for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      out[name] = btoa(text);
    }
    return out;
  });
  return decodeFiles(files);
}

// What the browser keeps in IndexedDB for the folder, name -> Buffer.
async function storedFiles(page) {
  const files = await page.evaluate(function () {
    return new Promise(function (resolve, reject) {
      const opening = indexedDB.open('/grf');
      opening.onerror = function () { reject(opening.error); };
      opening.onsuccess = function () {
        const db = opening.result;
        const out = {};
        if (!db.objectStoreNames.contains('FILE_DATA')) {
          db.close();
          resolve(out);
          return;
        }
        const request = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
        request.onsuccess = function () {
          const cursor = request.result;
          if (!cursor) {
            db.close();
            resolve(out);
            return;
          }
          const value = cursor.value;
          if (value.contents && /^\/grf\/[^/]+$/.test(cursor.key)) {
            let text = '';
            const bytes = new Uint8Array(value.contents);
            for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
            out[cursor.key.slice(5)] = btoa(text);
          }
          cursor.continue();
        };
        request.onerror = function () { reject(request.error); };
      };
    });
  });
  return decodeFiles(files);
}

function decodeFiles(files) {
  const out = {};
  for (const name of Object.keys(files).sort()) out[name] = Buffer.from(files[name], 'base64');
  return out;
}

// Asserts that two folders (name -> Buffer) hold the same names and bytes.
function assertSameFiles(actual, expected, what) {
  assert.deepStrictEqual(Object.keys(actual).sort(), Object.keys(expected).sort(), what + ': the names');
  for (const name of Object.keys(expected)) {
    assert.ok(actual[name].equals(expected[name]), what + ': the bytes of ' + name);
  }
}

async function messageText(page) {
  return page.$eval('#message', function (m) { return m.textContent; });
}

async function waitFor(condition, what, tries) {
  for (let i = 0; i < (tries || 200); i++) {
    if (await condition()) return;
    await support.sleep(25);
  }
  assert.fail('timed out waiting for ' + what);
}

// A file of the page's folder, or null.
async function folderFile(page, name) {
  const bytes = await page.evaluate(function (n) {
    try {
      return btoa(String.fromCharCode.apply(null, Module.FS.readFile('/grf/' + n)));
    } catch (e) {
      return null;
    }
  }, name);
  return bytes === null ? null : Buffer.from(bytes, 'base64');
}

// Waits until the folder's file `name` holds `expected`; returns what it holds.
async function waitForFile(page, name, expected) {
  let ours = null;
  for (let i = 0; i < 100 && !(ours && ours.equals(expected)); i++) {
    ours = await folderFile(page, name);
    await support.sleep(50);
  }
  return ours;
}

module.exports = { folderFiles, folderFile, waitForFile, storedFiles, assertSameFiles, messageText, waitFor };
