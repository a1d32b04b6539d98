// The browser edition in headless Chromium, driven through the DevTools protocol:
// the canvas against the native scripted runner's dumps of the same steps, files
// kept across a reload, upload, download, refused uploads, delete, the title, undo and
// redo, the question before leaving with unsaved edits, screenshot, QUIT.
//
// usage: node browser_test.js WEB_DIR NATIVE_RUNNER SAMPLES_DIR
// With GRF_WEB_TEST_SHOTS=FOLDER a canvas that differs is written there as PNG
// beside the native picture.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const support = require('./web_support');

const [webDir, nativeRunner, samplesDir] = process.argv.slice(2).map(function (p) { return path.resolve(p); });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'grfedit-web-test-'));
const { step, counts } = support.stepper();

const { sleep, at, expectCanvas, differingPixels, openPage } = support;
const { folderFile } = require('./page_driver');

function runNative(files, script) { return support.runNative(nativeRunner, work, files, script); }

async function moveTo(page, x, y) {
  const p = await at(page, x, y);
  await page.mouse.move(p.x, p.y);
}

// Move, press and release at once, as a fast hand or a tool does: the press comes
// within a millisecond of the move onto the spot, and must not be lost.
const clickAt = support.clickAt;

// The move onto the spot, the press and the release in one task of the page: the
// program sees them arrive at the same instant, as from a touchpad tap. The press
// must be held until the program has read the move, and the release until it has
// read the press.
async function clickInOneTask(page, x, y) {
  const p = await at(page, x, y);
  await page.evaluate(function (px, py) {
    const canvas = document.getElementById('canvas');
    const where = { clientX: px, clientY: py, button: 0, bubbles: true };
    canvas.dispatchEvent(new MouseEvent('mousemove', where));
    canvas.dispatchEvent(new MouseEvent('mousedown', where));
    document.dispatchEvent(new MouseEvent('mouseup', where));
  }, p.x, p.y);
}

// Every file of the page's folder, name -> bytes.
async function allFolderFiles(page) {
  const names = await page.evaluate(function () {
    return Module.FS.readdir('/grf').filter(function (n) { return Module.FS.isFile(Module.FS.stat('/grf/' + n).mode); });
  });
  const files = {};
  for (const name of names) files[name] = await folderFile(page, name);
  return files;
}

async function waitForTitle(page, expected) {
  try {
    await page.waitForFunction(function (t) { return document.title === t; }, { timeout: 5000 }, expected);
  } catch (e) {
    assert.strictEqual(await page.title(), expected, 'the page title');
  }
}

async function ctrlKey(page, key, shift) {
  await page.keyboard.down('Control');
  if (shift) await page.keyboard.down('Shift');
  await page.keyboard.press(key);
  if (shift) await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
}

async function listedFiles(page) {
  return page.$$eval('#files option', function (options) { return options.map(function (o) { return o.value; }); });
}

async function waitForDownload(folder, name, size) {
  const file = path.join(folder, name);
  for (let i = 0; i < 200; i++) {
    if (fs.existsSync(file) && (size === undefined || fs.statSync(file).size === size)) return fs.readFileSync(file);
    await sleep(50);
  }
  assert.fail('no download of ' + name);
}

async function main() {
  const samples = support.readSamples(samplesDir);
  assert.ok(samples['RAMP.GRF'], 'the samples hold RAMP.GRF');
  const { server, url } = await support.serve(webDir);
  const session = await support.launch();
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const cdp = await session.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const page = await session.browser.newPage();
  const problems = [];
  page.on('pageerror', function (error) { problems.push(error.message); });
  // Questions before leaving the page are noted and, while `stayOnLeaving`, answered
  // with Stay; every other question is answered yes.
  const leaveQuestions = [];
  let stayOnLeaving = false;
  page.on('dialog', function (dialog) {
    if (dialog.type() === 'beforeunload') {
      leaveQuestions.push(dialog.type());
      if (stayOnLeaving) return dialog.dismiss();
    }
    return dialog.accept();
  });

  // The steps on the menu and in the editor, as the scripted runner plays them.
  const hover = 'mouse 40 37';
  const edit = [hover, 'click 40 37', 'mouse 60 135', 'click 60 135', 'click 268 84', 'click 29 37',
                'click 290 43', 'wait 20'].join('\n');
  let saved = null;

  try {
    await step('the menu on the canvas equals the native runner\'s, seeded with the samples', async function () {
      await openPage(page, url);
      assert.deepStrictEqual(await listedFiles(page), Object.keys(samples).sort());
      await expectCanvas(page, runNative(samples, '').rgb, 'the first menu');
    });

    await step('after a click the page holds the mouse, whose motion goes through the driver', async function () {
      await page.$eval('#lock', function (box) { box.checked = true; });
      await clickAt(page, 150, 20);
      await page.waitForFunction(function () { return document.pointerLockElement === document.getElementById('canvas'); });
      await sleep(200);   // the click has been read and let go
      // 40 screen pixels across are 40 mickeys; 30 down (29.86 after the page's
      // rounding to whole CSS pixels) are 37 at 1.25 mickeys a pixel.
      await moveTo(page, 190, 50);
      await expectCanvas(page, runNative(samples, 'mouse 150 20\nmotion 40 37').rgb, 'the held mouse moved');
      await page.evaluate(function () { document.exitPointerLock(); });
      await page.waitForFunction(function () { return document.pointerLockElement === null; });
      await page.$eval('#lock', function (box) { box.checked = false; });
    });

    await step('Ctrl+F11 shows square pixels at a whole scale, and 4:3 again', async function () {
      const size = function () {
        return page.$eval('#canvas', function (c) {
          const r = c.getBoundingClientRect();
          return [r.width * devicePixelRatio, r.height * devicePixelRatio];
        });
      };
      const [w43, h43] = await size();
      assert.ok(Math.abs(w43 / h43 - 4 / 3) < 0.01, '4:3 at first: ' + w43 + 'x' + h43);
      await page.focus('#canvas');
      await page.keyboard.down('Control');
      await page.keyboard.press('F11');
      await page.keyboard.up('Control');
      const [ws, hs] = await size();
      assert.ok(ws % 320 === 0 && hs === ws * 200 / 320, 'square pixels: ' + ws + 'x' + hs);
      await page.keyboard.down('Control');
      await page.keyboard.press('F11');
      await page.keyboard.up('Control');
      assert.deepStrictEqual(await size(), [w43, h43]);
    });

    await step('hover, click a file, EDIT, paint and SAVE as in the native runner', async function () {
      await moveTo(page, 40, 37);
      await expectCanvas(page, runNative(samples, hover).rgb, 'the hover');
      await clickAt(page, 40, 37);
      await sleep(100);
      // Onto EDIT, pressed and released at once: the press must not be lost.
      await clickInOneTask(page, 60, 135);
      await sleep(200);
      await clickAt(page, 268, 84);
      await sleep(100);
      await clickAt(page, 29, 37);
      await sleep(100);
      await clickAt(page, 290, 43);
      const native = runNative(samples, edit);
      await expectCanvas(page, native.rgb, 'the editor after SAVE');
      saved = native.files['RAMP.GRF'];
      assert.ok(!saved.equals(samples['RAMP.GRF']), 'the native save changed RAMP.GRF');
      let ours = null;
      for (let i = 0; i < 100 && !(ours && ours.equals(saved)); i++) {
        ours = await folderFile(page, 'RAMP.GRF');
        await sleep(50);
      }
      assert.ok(ours && ours.equals(saved), 'RAMP.GRF holds the same bytes as the native save');
      assert.ok((await folderFile(page, 'RAMP.BAK')).equals(samples['RAMP.GRF']), 'RAMP.BAK holds the sample');
    });

    await step('after a reload the saved file and its .BAK are still there', async function () {
      await openPage(page, url);
      assert.deepStrictEqual(await listedFiles(page), ['HEROES.GRF', 'RAMP.BAK', 'RAMP.GRF', 'TILES.GRF']);
      assert.ok((await folderFile(page, 'RAMP.GRF')).equals(saved));
      assert.ok((await folderFile(page, 'RAMP.BAK')).equals(samples['RAMP.GRF']));
      const files = Object.assign({}, samples, { 'RAMP.GRF': saved, 'RAMP.BAK': samples['RAMP.GRF'] });
      await expectCanvas(page, runNative(files, '').rgb, 'the menu after the reload');
    });

    const uploaded = Buffer.from(samples['TILES.GRF']);
    uploaded[3000] ^= 0x0F;
    const uploadFile = path.join(work, 'NEWONE.GRF');
    fs.writeFileSync(uploadFile, uploaded);

    await step('an upload is listed by the menu and downloads byte for byte', async function () {
      const input = await page.$('#upload-input');
      await input.uploadFile(uploadFile);
      await page.waitForFunction(function () { return /NEWONE\.GRF added/.test(document.getElementById('message').textContent); });
      assert.ok(await page.$eval('#message', function (m) { return !m.classList.contains('problem'); }));
      const files = Object.assign({}, samples, { 'RAMP.GRF': saved, 'RAMP.BAK': samples['RAMP.GRF'], 'NEWONE.GRF': uploaded });
      await expectCanvas(page, runNative(files, '').rgb, 'the menu after the upload');
      await page.select('#files', 'NEWONE.GRF');
      await page.click('#download');
      assert.ok((await waitForDownload(downloads, 'NEWONE.GRF', uploaded.length)).equals(uploaded));
    });

    await step('an upload over an existing name keeps the one before as .BAK', async function () {
      const replacement = Buffer.from(uploaded);
      replacement[4000] ^= 0x33;
      const again = path.join(work, 'again', 'NEWONE.GRF');
      fs.mkdirSync(path.dirname(again));
      fs.writeFileSync(again, replacement);
      await page.evaluate(function () { document.getElementById('message').textContent = ''; });
      await (await page.$('#upload-input')).uploadFile(again);
      await page.waitForFunction(function () { return /kept as NEWONE\.BAK/.test(document.getElementById('message').textContent); });
      assert.ok((await folderFile(page, 'NEWONE.GRF')).equals(replacement));
      assert.ok((await folderFile(page, 'NEWONE.BAK')).equals(uploaded));
      await page.select('#files', 'NEWONE.BAK');
      await page.click('#download');
      assert.ok((await waitForDownload(downloads, 'NEWONE.BAK', uploaded.length)).equals(uploaded));
    });

    await step('invalid uploads are refused, each with its reason', async function () {
      const cases = [
        { name: 'SHORT.GRF', bytes: samples['TILES.GRF'].subarray(0, 100), reason: 'SHORT.GRF was not added: a sprite file has 21031 bytes, this one has 100.' },
        { name: 'NOSIGN.GRF', bytes: Buffer.alloc(21031), reason: 'NOSIGN.GRF was not added: it does not start as a sprite file does.' },
        // A name that does not fit is offered a fitting one: turned down, or
        // answered with a name that does not fit either.
        { name: 'TOOLONGNAME.GRF', bytes: samples['TILES.GRF'], answer: '', reason: 'TOOLONGNAME.GRF was not added: no name was chosen for it.' },
        { name: 'NOT-OK.GRF', bytes: samples['TILES.GRF'], answer: 'NOT-OK.GRF', reason: 'NOT-OK.GRF was not added: a sprite file is named with 1 to 8 letters or digits and .GRF.' },
      ];
      for (const c of cases) {
        await page.evaluate(function (answer) { grfedit.answerNames(function () { return answer; }); }, c.answer || '');
        const file = path.join(work, 'bad-' + c.name, c.name);
        fs.mkdirSync(path.dirname(file));
        fs.writeFileSync(file, c.bytes);
        await page.evaluate(function () { document.getElementById('message').textContent = ''; });
        await (await page.$('#upload-input')).uploadFile(file);
        await page.waitForFunction(function () { return document.getElementById('message').textContent !== ''; });
        assert.strictEqual(await page.$eval('#message', function (m) { return m.textContent; }), c.reason);
        assert.ok(await page.$eval('#message', function (m) { return m.classList.contains('problem'); }));
        assert.strictEqual(await folderFile(page, c.name), null, c.name + ' is not in the folder');
      }
    });

    await step('delete removes the selected file, also after a reload', async function () {
      await page.select('#files', 'NEWONE.GRF');
      await page.click('#delete');
      await page.waitForFunction(function () { return /NEWONE\.GRF deleted/.test(document.getElementById('message').textContent); });
      await openPage(page, url);
      assert.deepStrictEqual(await listedFiles(page), ['HEROES.GRF', 'NEWONE.BAK', 'RAMP.BAK', 'RAMP.GRF', 'TILES.GRF']);
    });

    await step('a typed name makes a new file through the keyboard', async function () {
      // NEW FILE, a name typed on the keyboard, Enter, then SAVE in the editor.
      await clickAt(page, 50, 7);
      await sleep(300);
      await page.keyboard.type('KEYS1');
      await page.keyboard.press('Enter');
      await sleep(300);
      await clickAt(page, 290, 43);
      let made = null;
      for (let i = 0; i < 100 && !made; i++) {
        made = await folderFile(page, 'KEYS1.GRF');
        await sleep(50);
      }
      const files = Object.assign({}, samples, { 'RAMP.GRF': saved, 'RAMP.BAK': samples['RAMP.GRF'], 'NEWONE.BAK': uploaded });
      const native = runNative(files, 'click 50 7\nwait 10\ntype KEYS1\nkey enter\nwait 10\nclick 290 43\nwait 20');
      assert.ok(native.files['KEYS1.GRF'], 'the native runner made KEYS1.GRF');
      assert.ok(made && made.equals(native.files['KEYS1.GRF']), 'KEYS1.GRF holds the same bytes as the native one');
      await expectCanvas(page, native.rgb, 'the editor after saving the new file');
    });

    await step('a full browser storage fails the save with DISK FULL and nothing is lost', async function () {
      // The browser aborts the folder's transaction, as it does when the quota is
      // exceeded; the native runner's full disk is a failed write.
      await page.evaluate(function () {
        const put = IDBObjectStore.prototype.put;
        window.grfTestRestorePut = function () { IDBObjectStore.prototype.put = put; };
        IDBObjectStore.prototype.put = function () {
          const transaction = this.transaction;
          Promise.resolve().then(function () { try { transaction.abort(); } catch (e) { /* already over */ } });
          return put.apply(this, arguments);
        };
      });
      const before = await folderFile(page, 'KEYS1.GRF');
      await clickAt(page, 268, 84);
      await sleep(100);
      await clickAt(page, 29, 37);
      await sleep(100);
      await clickAt(page, 290, 43);
      const files = Object.assign({}, samples, { 'RAMP.GRF': saved, 'RAMP.BAK': samples['RAMP.GRF'], 'NEWONE.BAK': uploaded });
      const keys = 'click 50 7\nwait 10\ntype KEYS1\nkey enter\nwait 10\nclick 290 43\nwait 20\nclick 268 84\nclick 29 37\n';
      await expectCanvas(page, runNative(files, keys + 'fail write 101\nclick 290 43\nwait 20').rgb, 'the DISK FULL box');
      // The box goes with a click; the same bank saves once the storage takes it.
      await page.evaluate(function () { window.grfTestRestorePut(); });
      await clickAt(page, 160, 150);
      await sleep(200);
      await clickAt(page, 290, 43);
      const native = runNative(files, keys + 'fail write 101\nclick 290 43\nwait 20\nclick 160 150\nwait 10\nclick 290 43\nwait 20');
      await expectCanvas(page, native.rgb, 'the editor after the second SAVE');
      assert.ok(!native.files['KEYS1.GRF'].equals(before), 'the painted bank differs from the first save');
      await openPage(page, url);
      assert.ok((await folderFile(page, 'KEYS1.GRF')).equals(native.files['KEYS1.GRF']), 'the stored KEYS1.GRF is the painted one');
      assert.ok((await folderFile(page, 'KEYS1.BAK')).equals(before), 'KEYS1.BAK is the first save');
    });

    await step('the title tells the file and unsaved edits; Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo', async function () {
      // On the menu after a reload: the file the menu has loaded, nothing unsaved.
      await page.waitForFunction(function () { return /^[A-Z0-9]{1,8}\.GRF \u2014 grfedit$/.test(document.title); },
                                 { timeout: 5000 });
      const files = await allFolderFiles(page);
      const open = 'mouse 40 37\nclick 40 37\nmouse 60 135\nclick 60 135\nwait 10\nclick 296 94';
      await clickAt(page, 40, 37);
      await sleep(100);
      await clickAt(page, 60, 135);
      await sleep(200);
      await clickAt(page, 296, 94);
      await sleep(100);
      await moveTo(page, 100, 120);
      const before = runNative(files, open + '\nmouse 100 120').rgb;
      await expectCanvas(page, before, 'the editor before painting');
      const name = (await page.title()).replace(/ \u2014 grfedit$/, '');
      assert.ok(/^[A-Z0-9]{1,8}\.GRF$/.test(name), 'the title names the open file: ' + await page.title());
      await page.mouse.down();
      await page.mouse.up();
      const painted = runNative(files, open + '\nclick 100 120\nwait 10').rgb;
      await expectCanvas(page, painted, 'the editor after painting');
      assert.ok(differingPixels(before, painted), 'the paint changed the screen');
      await waitForTitle(page, '*' + name + ' \u2014 grfedit');
      await ctrlKey(page, 'z');
      await expectCanvas(page, before, 'Ctrl+Z');
      // Back at the bank as it is on disk: no marker.
      await waitForTitle(page, name + ' \u2014 grfedit');
      await ctrlKey(page, 'y');
      await expectCanvas(page, painted, 'Ctrl+Y');
      await waitForTitle(page, '*' + name + ' \u2014 grfedit');
      await ctrlKey(page, 'z');
      await expectCanvas(page, before, 'Ctrl+Z again');
      await ctrlKey(page, 'z', true);
      await expectCanvas(page, painted, 'Ctrl+Shift+Z');
      // The page holds the mouse: the title says how to get it back on the page.
      await page.evaluate(function () { document.getElementById('canvas').requestPointerLock(); });
      await page.waitForFunction(function () { return document.pointerLockElement !== null; });
      await waitForTitle(page, '*' + name + ' \u2014 grfedit \u2014 Esc releases the mouse');
      await page.evaluate(function () { document.exitPointerLock(); });
      await waitForTitle(page, '*' + name + ' \u2014 grfedit');
    });

    await step('leaving the page with unsaved edits asks first, and not after SAVE', async function () {
      const name = (await page.title()).replace(/^\*/, '').replace(/ \u2014 grfedit$/, '');
      leaveQuestions.length = 0;
      stayOnLeaving = true;
      page.evaluate(function () { location.reload(); }).catch(function () {});
      for (let i = 0; i < 100 && leaveQuestions.length === 0; i++) await sleep(50);
      stayOnLeaving = false;
      assert.deepStrictEqual(leaveQuestions, ['beforeunload'], 'a reload with unsaved edits asks');
      await sleep(300);
      // Answered with Stay: the edits are still there, and SAVE keeps them.
      await waitForTitle(page, '*' + name + ' \u2014 grfedit');
      await clickAt(page, 290, 43);
      await waitForTitle(page, name + ' \u2014 grfedit');
      const saved = await folderFile(page, name);
      await openPage(page, url);
      assert.deepStrictEqual(leaveQuestions, ['beforeunload'], 'a reload after SAVE does not ask');
      assert.ok((await folderFile(page, name)).equals(saved), name + ' is kept as saved');
      // Undo and redo are the program's keys, not the browser's; its other Ctrl keys stay its own.
      const prevented = await page.evaluate(function () {
        return [['KeyZ', false], ['KeyY', false], ['KeyZ', true], ['KeyR', false]].map(function (k) {
          const event = new KeyboardEvent('keydown', { code: k[0], key: k[0].slice(3).toLowerCase(), ctrlKey: true,
                                                       shiftKey: k[1], bubbles: true, cancelable: true });
          return !document.getElementById('canvas').dispatchEvent(event);
        });
      });
      assert.deepStrictEqual(prevented, [true, true, true, false], 'Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, Ctrl+R prevented');
    });

    await step('the screenshot is the canvas as a PNG', async function () {
      await page.click('#screenshot');
      const png = await waitForDownload(downloads, 'GRFEDIT.PNG');
      assert.ok(png.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A])));
      assert.strictEqual(png.readUInt32BE(16), 320);
      assert.strictEqual(png.readUInt32BE(20), 200);
    });

    await step('MENU with unsaved edits asks in the page: Cancel stays, Discard goes to the menu', async function () {
      await page.waitForFunction(function () { return /^[A-Z0-9]{1,8}\.GRF \u2014 grfedit$/.test(document.title); },
                                 { timeout: 5000 });
      const name = (await page.title()).replace(/ \u2014 grfedit$/, '');
      const before = await folderFile(page, name);
      await clickAt(page, 60, 135);   // EDIT
      await sleep(300);
      await clickAt(page, 100, 120);   // a cell of the zoom grid
      await waitForTitle(page, '*' + name + ' \u2014 grfedit');
      async function answerMenu(answer) {
        await clickAt(page, 296, 12);   // MENU
        await page.waitForSelector('#question', { timeout: 5000 });
        const text = await page.$eval('#question', function (q) { return q.textContent; });
        assert.ok(text.includes(name + ' has unsaved changes. Save them before going back to the menu?'), text);
        await page.click('#question button[data-answer="' + answer + '"]');
        await page.waitForFunction(function () { return !document.getElementById('question'); });
      }
      await answerMenu('cancel');
      await sleep(300);
      await waitForTitle(page, '*' + name + ' \u2014 grfedit');
      await answerMenu('discard');
      await waitForTitle(page, name + ' \u2014 grfedit');
      assert.ok((await folderFile(page, name)).equals(before), name + ' is as it was');
    });

    await step('a sprite file picked in the side list is loaded on the menu', async function () {
      const name = (await page.title()).replace(/ \u2014 grfedit$/, '');
      const other = (await listedFiles(page)).find(function (n) { return /\.GRF$/.test(n) && n !== name; });
      assert.ok(other, 'another sprite file is listed');
      await page.select('#files', other);
      await waitForTitle(page, other + ' \u2014 grfedit');
    });

    await step('QUIT ends on a clear page', async function () {
      await clickAt(page, 55, 165);   // QUIT
      await page.waitForFunction(function () { return document.body.dataset.state === 'ended'; }, { timeout: 10000 });
      assert.strictEqual(await page.$eval('#ended-text', function (e) { return e.textContent; }),
                         'grfedit has ended \u2014 reload to start again');
    });

    await support.expectNoScriptErrors(step, problems);
  } finally {
    await support.close(session, server, work);
  }
}

support.runSteps(main, counts);
