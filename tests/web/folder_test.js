// The page working in a folder of the computer (File System Access API). The
// folder picker cannot be clicked in a headless browser, so the page is given an
// origin-private folder, which has the same interface, through its test hook.
// The folder must end up holding the same bytes as the native runner's folder
// after the same steps.
//
// usage: node folder_test.js WEB_DIR NATIVE_RUNNER
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const support = require('./web_support');
const { sleep, openPage, clickAt, runNative, expectCanvas } = support;
const { folderFiles, assertSameFiles, messageText } = require('./page_driver');

const [webDir, nativeRunner] = process.argv.slice(2).map(function (p) { return path.resolve(p); });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'grfedit-folder-test-'));
const { step, counts } = support.stepper();

// The origin-private folder GAME, name -> Buffer; ordinary files only.
async function gameFiles(page) {
  const files = await page.evaluate(async function () {
    const root = await navigator.storage.getDirectory();
    const game = await root.getDirectoryHandle('GAME', { create: true });
    const out = {};
    for await (const [name, handle] of game.entries()) {
      if (handle.kind !== 'file') continue;
      let bytes;
      try {
        bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
      } catch (e) {
        continue;   // removed while listed: a save's temporary file
      }
      let text = '';
      for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      out[name] = btoa(text);
    }
    return out;
  });
  const out = {};
  for (const name of Object.keys(files).sort()) out[name] = Buffer.from(files[name], 'base64');
  return out;
}

// Writes files into GAME from outside the page's folder code.
async function putInGame(page, files) {
  await page.evaluate(async function (list) {
    const root = await navigator.storage.getDirectory();
    const game = await root.getDirectoryHandle('GAME', { create: true });
    for (const name of Object.keys(list)) {
      const text = atob(list[name]);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      const stream = await (await game.getFileHandle(name, { create: true })).createWritable();
      await stream.write(bytes);
      await stream.close();
    }
  }, Object.fromEntries(Object.keys(files).map(function (name) { return [name, files[name].toString('base64')]; })));
}

// The folder's sprite files once they are `expected` (a save may still be writing).
async function settledGame(page, expected) {
  let files = {};
  for (let i = 0; i < 100; i++) {
    files = await gameFiles(page);
    delete files['README.TXT'];
    const names = Object.keys(files);
    if (names.length === Object.keys(expected).length &&
        names.every(function (name) { return expected[name] && expected[name].equals(files[name]); })) break;
    await sleep(50);
  }
  return files;
}

async function listedFiles(page) {
  return page.$$eval('#files option', function (options) { return options.map(function (o) { return o.value; }); });
}

async function waitForTitle(page, test) {
  await page.waitForFunction(test, { timeout: 5000 });
}

async function main() {
  const samples = support.readSamples(path.join(webDir, 'samples'));
  const { server, url } = await support.serve(webDir);
  const session = await support.launch();
  const page = await session.browser.newPage();
  const problems = [];
  page.on('pageerror', function (error) { problems.push(error.message); });
  page.on('dialog', function (dialog) { return dialog.accept(); });
  // The steps as the native runner plays them: open RAMP.GRF, pick a colour, paint, SAVE.
  const edit = ['mouse 40 37', 'click 40 37', 'mouse 60 135', 'click 60 135', 'wait 10', 'click 268 84', 'click 29 37',
                'click 290 43', 'wait 20'].join('\n');
  const newcomer = Buffer.from(samples['TILES.GRF']);
  newcomer[5000] ^= 0x21;
  const outsideFiles = Object.assign({}, samples, { 'ZNEW.GRF': newcomer });
  const menu = 'click 290 11\nwait 20';
  const refusedSave = 'click 40 37\nwait 10\nclick 60 135\nwait 10\nclick 204 84\nclick 29 37\nfail rename 5 1\nclick 290 43\nwait 20';
  try {
    await step('an opened folder is listed, named and shown on the menu as on disk', async function () {
      await openPage(page, url);
      // Besides the sprite files, a file the program has no business with.
      await putInGame(page, Object.assign({ 'README.TXT': Buffer.from('not a sprite file\n') }, samples));
      await page.evaluate(async function () {
        const root = await navigator.storage.getDirectory();
        await grfedit.openDirectory(await root.getDirectoryHandle('GAME'));
      });
      assert.strictEqual(await page.$eval('#folder-label', function (l) { return l.textContent; }), 'Sprite folder: GAME');
      assert.deepStrictEqual(await listedFiles(page), Object.keys(samples).sort());
      await expectCanvas(page, runNative(nativeRunner, work, samples, '').rgb, 'the menu of the folder');
    });

    await step('paint and SAVE leave the same .GRF and .BAK in the folder as the native runner', async function () {
      await clickAt(page, 40, 37);
      await sleep(100);
      await clickAt(page, 60, 135);
      await sleep(200);
      await clickAt(page, 268, 84);
      await sleep(100);
      await clickAt(page, 29, 37);
      await sleep(100);
      await clickAt(page, 290, 43);
      const native = runNative(nativeRunner, work, samples, edit);
      await expectCanvas(page, native.rgb, 'the editor after SAVE');
      await waitForTitle(page, function () { return document.title === 'RAMP.GRF \u2014 grfedit'; });
      const files = await settledGame(page, native.files);
      assertSameFiles(files, native.files, 'the folder after SAVE');
      assert.ok(files['RAMP.BAK'].equals(samples['RAMP.GRF']), 'RAMP.BAK is the file before');
    });

    await step('a file put in the folder by another program is listed after MENU', async function () {
      await putInGame(page, { 'ZNEW.GRF': newcomer });
      await clickAt(page, 290, 11);
      const native = runNative(nativeRunner, work, outsideFiles, edit + '\n' + menu);
      await expectCanvas(page, native.rgb, 'the menu after MENU');
      assert.ok((await listedFiles(page)).indexOf('ZNEW.GRF') >= 0, 'the side list shows ZNEW.GRF');
    });

    await step('a write the folder refuses is the failed-save box, and the folder is as it was', async function () {
      const before = await gameFiles(page);
      await page.evaluate(function () {
        const close = FileSystemWritableFileStream.prototype.close;
        window.grfTestRestoreClose = function () { FileSystemWritableFileStream.prototype.close = close; };
        FileSystemWritableFileStream.prototype.close = function () {
          return Promise.reject(new DOMException('The test refuses the write.', 'NoModificationAllowedError'));
        };
      });
      await clickAt(page, 40, 37);
      await sleep(100);
      await clickAt(page, 60, 135);
      await sleep(200);
      await clickAt(page, 204, 84);
      await sleep(100);
      await clickAt(page, 29, 37);
      await sleep(100);
      await clickAt(page, 290, 43);
      const native = runNative(nativeRunner, work, outsideFiles, edit + '\n' + menu + '\n' + refusedSave);
      await expectCanvas(page, native.rgb, 'the failed-save box');
      assertSameFiles(await gameFiles(page), before, 'the folder after the refused save');
      const shown = await folderFiles(page);
      delete before['README.TXT'];
      assertSameFiles(shown, before, 'the page\'s copy of the folder');
      assert.ok((await page.title()).startsWith('*'), 'the edits are still unsaved');
      // Once the folder takes writes again, the same bank saves.
      await page.evaluate(function () { window.grfTestRestoreClose(); });
      await clickAt(page, 160, 150);
      await sleep(200);
      await clickAt(page, 290, 43);
      const saved = runNative(nativeRunner, work, outsideFiles,
                              edit + '\n' + menu + '\n' + refusedSave + '\nclick 160 150\nwait 10\nclick 290 43\nwait 20');
      await expectCanvas(page, saved.rgb, 'the editor after the second SAVE');
      assertSameFiles(await settledGame(page, saved.files), saved.files, 'the folder after the second SAVE');
    });

    await step('SAVE of the bank as loaded writes it over a file another program changed meanwhile', async function () {
      const before = await gameFiles(page);
      const changed = Buffer.from(before['RAMP.GRF']);
      changed[6000] ^= 0x44;
      await putInGame(page, { 'RAMP.GRF': changed });
      await clickAt(page, 290, 43);
      await page.waitForFunction(function () { return document.title === 'RAMP.GRF \u2014 grfedit'; }, { timeout: 5000 });
      let files = {};
      for (let i = 0; i < 100 && !(files['RAMP.BAK'] && files['RAMP.BAK'].equals(changed)); i++) {
        await sleep(50);
        files = await gameFiles(page);
      }
      assert.ok(files['RAMP.GRF'].equals(before['RAMP.GRF']), 'RAMP.GRF holds the bank again');
      assert.ok(files['RAMP.BAK'].equals(changed), 'RAMP.BAK holds the other program\'s version');
    });

    await step('an upload of LOWER.GRF replaces lower.grf in the folder under its own name', async function () {
      const older = Buffer.from(samples['HEROES.GRF']), newer = Buffer.from(samples['HEROES.GRF']);
      older[4000] ^= 0x11;
      newer[4000] ^= 0x22;
      await putInGame(page, { 'lower.grf': older });
      await page.evaluate(function (text) {
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
        return grfedit.upload([new File([bytes], 'LOWER.GRF')]);
      }, newer.toString('latin1'));
      const files = await gameFiles(page);
      assert.ok(!files['LOWER.GRF'], 'no second file of that name');
      assert.ok(files['lower.grf'] && files['lower.grf'].equals(newer), 'lower.grf holds the upload');
      assert.ok(files['lower.bak'] && files['lower.bak'].equals(older), 'lower.bak holds the file before');
      assert.ok(/lower\.grf added \(from LOWER\.GRF\); the one before is kept as lower\.bak\./.test(await messageText(page)),
                await messageText(page));
    });

    await step('after a reload the folder is offered again and reopens', async function () {
      await openPage(page, url);
      await page.waitForFunction(function () { return !document.getElementById('reopen').hidden; }, { timeout: 5000 });
      assert.strictEqual(await page.$eval('#reopen', function (b) { return b.textContent; }), 'Reopen GAME');
      await page.click('#reopen');
      await page.waitForFunction(function () { return document.getElementById('folder-label').textContent === 'Sprite folder: GAME'; },
                                 { timeout: 5000 });
      const files = await gameFiles(page);
      delete files['README.TXT'];
      assert.deepStrictEqual(await listedFiles(page), Object.keys(files).sort());
      assert.ok(/Working in the folder GAME/.test(await messageText(page)));
      // And back to the browser's own folder, untouched by all of it.
      await page.click('#browser-folder');
      await page.waitForFunction(function () { return /kept in this browser/.test(document.getElementById('folder-label').textContent); },
                                 { timeout: 5000 });
      assert.deepStrictEqual(await listedFiles(page), Object.keys(samples).sort());
    });

    await support.expectNoScriptErrors(step, problems);
  } finally {
    await support.close(session, server, work);
  }
}

support.runSteps(main, counts);
