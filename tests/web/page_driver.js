// Driving the page in the web tests: opening it, clicking screen pixels, reading the
// page's folder and what the browser's storage holds.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const support = require('./web_support');

function sleep(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }

// Opens the page and waits until its folder is loaded; the pointer is the page's
// own, not a held mouse, so that the tests place it exactly.
async function openPage(page, url) {
  await page.goto(url);
  await page.waitForFunction(function () { return document.body.dataset.state === 'ready'; }, { timeout: 15000 });
  await page.$eval('#lock', function (box) { box.checked = false; });
}

// Page coordinates of the centre of screen pixel (x, y).
async function at(page, x, y) {
  const rect = await page.$eval('#canvas', function (c) {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: rect.left + (x + 0.5) * rect.width / 320, y: rect.top + (y + 0.5) * rect.height / 200 };
}

async function clickAt(page, x, y) {
  const p = await at(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.mouse.up();
}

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
    await sleep(25);
  }
  assert.fail('timed out waiting for ' + what);
}

// Runs the native runner on `script` in a fresh folder under `work` holding `files`
// (name -> bytes); returns the folder's files afterwards and the screen as RGB.
function runNative(runner, work, files, script) {
  const folder = fs.mkdtempSync(path.join(work, 'native-'));
  for (const name of Object.keys(files)) fs.writeFileSync(path.join(folder, name), files[name]);
  const scriptFile = folder + '.script';
  fs.writeFileSync(scriptFile, script + '\ndump dump.bin\n');
  childProcess.execFileSync(runner, [scriptFile], { cwd: folder, stdio: 'pipe' });
  const dump = fs.readFileSync(path.join(folder, 'dump.bin'));
  fs.unlinkSync(path.join(folder, 'dump.bin'));
  const after = {};
  for (const name of fs.readdirSync(folder).sort()) after[name] = fs.readFileSync(path.join(folder, name));
  return { rgb: dumpToRgb(dump), files: after };
}

// A dump is 64000 screen bytes and 256 colour registers of 6 bits; the display
// widens each component v to (v << 2) | (v >> 4).
function dumpToRgb(dump) {
  assert.strictEqual(dump.length, 64000 + 768);
  const rgb = Buffer.alloc(64000 * 3);
  for (let i = 0; i < 64000; i++) {
    for (let c = 0; c < 3; c++) {
      const v = dump[64000 + 3 * dump[i] + c] & 0x3F;
      rgb[3 * i + c] = (v << 2) | (v >> 4);
    }
  }
  return rgb;
}

// Waits until the canvas shows `expected` (the program may still be drawing).
async function expectCanvas(page, expected, what) {
  let differing = 0;
  for (let i = 0; i < 100; i++) {
    const shown = await support.canvasRgb(page);
    differing = 0;
    for (let p = 0; p < 64000 * 3; p += 3) {
      if (shown[p] !== expected[p] || shown[p + 1] !== expected[p + 1] || shown[p + 2] !== expected[p + 2]) differing++;
    }
    if (differing === 0) return;
    await sleep(50);
  }
  assert.fail(what + ': ' + differing + ' pixels of the canvas differ from the native runner\'s');
}

module.exports = {
  sleep, openPage, at, clickAt, folderFiles, storedFiles, assertSameFiles, messageText, waitFor, runNative, expectCanvas
};
