// Driving the page as the native scripted runner is driven: its dumps as RGB, the
// canvas compared with them, the pointer placed on screen pixels, the page's folder
// read back. For the tests of the installed page (app_test.js).
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const support = require('./web_support');

function sleep(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }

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

// Runs the native runner on `script` in a fresh folder under `work` holding `files`
// (name -> bytes); returns the folder's files afterwards and the last screen as RGB.
function runNative(runner, work, files, script) {
  const folder = fs.mkdtempSync(path.join(work, 'native-'));
  for (const name of Object.keys(files)) fs.writeFileSync(path.join(folder, name), files[name]);
  const scriptFile = folder + '.script';
  fs.writeFileSync(scriptFile, script + '\ndump dump.bin\n');
  childProcess.execFileSync(runner, [scriptFile], { cwd: folder, stdio: 'pipe' });
  const dump = fs.readFileSync(path.join(folder, 'dump.bin'));
  fs.unlinkSync(path.join(folder, 'dump.bin'));
  const after = {};
  for (const name of fs.readdirSync(folder)) after[name] = fs.readFileSync(path.join(folder, name));
  return { rgb: dumpToRgb(dump), files: after };
}

function differingPixels(a, b) {
  let count = 0, first = -1;
  for (let i = 0; i < 64000; i++) {
    if (a[3 * i] !== b[3 * i] || a[3 * i + 1] !== b[3 * i + 1] || a[3 * i + 2] !== b[3 * i + 2]) {
      if (first < 0) first = i;
      count++;
    }
  }
  return count === 0 ? '' : count + ' pixels differ, the first at (' + (first % 320) + ', ' + Math.floor(first / 320) + ')';
}

// Waits until the canvas shows `expected` (the program may still be drawing).
async function expectCanvas(page, expected, what) {
  let difference = '';
  for (let i = 0; i < 100; i++) {
    difference = differingPixels(await support.canvasRgb(page), expected);
    if (!difference) return;
    await sleep(50);
  }
  assert.fail(what + ': the canvas differs from the native runner: ' + difference);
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
    await sleep(50);
  }
  return ours;
}

async function openPage(page, url) {
  await page.goto(url);
  await page.waitForFunction(function () { return document.body.dataset.state === 'ready'; }, { timeout: 15000 });
  // The tests place the pointer exactly: the page pointer, not a held mouse.
  await page.$eval('#lock', function (box) { box.checked = false; });
}

// Runs the steps of a test file, each reported as "ok" or "not ok".
function stepper() {
  const counts = { passed: 0, failed: 0 };
  async function step(name, body) {
    try {
      await body();
      counts.passed++;
      console.log('ok - ' + name);
    } catch (error) {
      counts.failed++;
      console.log('not ok - ' + name + '\n  ' + String(error && error.stack || error).split('\n').join('\n  '));
    }
  }
  return { step: step, counts: counts };
}

module.exports = { sleep, runNative, differingPixels, expectCanvas, at, clickAt, folderFile, waitForFile, openPage,
                   stepper };
