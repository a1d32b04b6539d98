// The page's sprite folder kept in the browser, under attack: two tabs of one
// browser, an upload arriving while a save is under way, and one upload holding a
// name twice in different letter case. Every round ends by comparing what the
// page shows with what the browser's storage holds.
//
// usage: node storage_test.js WEB_DIR [ROUNDS]
// With GRF_WEB_ONLY=TEXT only the steps whose names hold TEXT run.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const support = require('./web_support');
const { sleep, openPage, clickAt } = support;
const { folderFiles, storedFiles, assertSameFiles, messageText, waitFor } = require('./page_driver');

const webDir = path.resolve(process.argv[2]);
const rounds = Number(process.argv[3] || 36);
const { step, counts } = support.stepper();

// The menu lists the sprite files in name order; line n is at y = 24 + 9 (n - 1).
async function menuLine(page, name) {
  return Object.keys(await folderFiles(page)).filter(function (n) { return /\.GRF$/.test(n); }).sort().indexOf(name) + 1;
}
const Save = [290, 43], Menu = [290, 11], Edit = [60, 135];
// Colour cells of the editor's colour grid and one cell of its zoom grid.
const ColourA = [188, 84], ColourB = [204, 84], Cell = [6 + 8 * 5, 6 + 8 * 7];

async function openInEditor(page, name) {
  await clickAt(page, 40, 24 + 9 * (await menuLine(page, name) - 1) + 3);
  await sleep(100);
  await clickAt(page, Edit[0], Edit[1]);
  await page.waitForFunction(function (n) { return document.title === n + ' \u2014 grfedit'; }, { timeout: 5000 }, name);
}

// Paints one cell in one of two colours, so that each round changes the bank.
async function paint(page, round) {
  const colour = round % 2 ? ColourB : ColourA;
  await clickAt(page, colour[0], colour[1]);
  await sleep(60);
  await clickAt(page, Cell[0], Cell[1]);
  await page.waitForFunction(function () { return document.title.startsWith('*'); }, { timeout: 5000 });
}

async function uploadInPage(page, files) {
  await page.evaluate(function (list) {
    window.grfTestUploaded = false;
    const made = list.map(function (f) {
      const text = atob(f.bytes);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      return new File([bytes], f.name);
    });
    Promise.resolve(grfedit.upload(made)).then(function () { window.grfTestUploaded = true; });
  }, files.map(function (f) { return { name: f.name, bytes: f.bytes.toString('base64') }; }));
  await page.waitForFunction(function () { return window.grfTestUploaded; }, { timeout: 10000 });
}

function variant(bytes, seed) {
  const out = Buffer.from(bytes);
  out[2000 + seed] ^= 0x5A;
  out[9000 + seed] ^= 0x0F;
  return out;
}

async function main() {
  const samples = support.readSamples(path.join(webDir, 'samples'));
  const { server, url } = await support.serve(webDir);
  const session = await support.launch();
  const problems = [];
  const watch = function (page) {
    page.on('pageerror', function (error) { problems.push(error.message); });
    page.on('dialog', function (dialog) { return dialog.accept(); });
    return page;
  };
  try {
    const first = watch(await session.browser.newPage());
    await openPage(first, url);

    await step('an upload during a save loses neither (' + rounds + ' rounds)', async function () {
      await openInEditor(first, 'RAMP.GRF');
      let lost = 0;
      const notes = [];
      for (let round = 0; round < rounds; round++) {
        const before = (await folderFiles(first))['RAMP.GRF'];
        const uploaded = variant(samples['RAMP.GRF'], round);
        await paint(first, round);
        // The upload starts 0 to 5 ms after the save's first write to storage.
        await first.evaluate(function (delay, bytes) {
          const store = grfedit.store;
          grfedit.store = function () {
            grfedit.store = store;
            window.grfTestUploaded = false;
            setTimeout(function () {
              const text = atob(bytes);
              const data = new Uint8Array(text.length);
              for (let i = 0; i < text.length; i++) data[i] = text.charCodeAt(i);
              Promise.resolve(grfedit.upload([new File([data], 'RAMP.GRF')])).then(function () { window.grfTestUploaded = true; });
            }, delay);
            return store.apply(this, arguments);
          };
        }, round % 6, uploaded.toString('base64'));
        await clickAt(first, Save[0], Save[1]);
        await first.waitForFunction(function () { return window.grfTestUploaded === true && !document.title.startsWith('*'); },
                                    { timeout: 10000 });
        await sleep(100);
        const shown = await folderFiles(first);
        const kept = await storedFiles(first);
        const grf = kept['RAMP.GRF'], bak = kept['RAMP.BAK'];
        // Either order is right: the upload after the save (the save's file is the
        // backup) or before it (the upload is the backup). The saved bank is the one
        // that is neither the upload nor the file before.
        const saved = grf && grf.equals(uploaded) ? bak : grf;
        const other = saved === grf ? bak : grf;
        const whole = grf && bak && other && other.equals(uploaded) && saved && !saved.equals(before) && !saved.equals(uploaded) &&
                      shown['RAMP.GRF'] && shown['RAMP.GRF'].equals(grf) && shown['RAMP.BAK'] && shown['RAMP.BAK'].equals(bak);
        if (!whole) {
          lost++;
          notes.push('round ' + round + ': ' + (!grf ? 'RAMP.GRF gone from storage' : !bak ? 'RAMP.BAK gone' :
                     !other || !other.equals(uploaded) ? 'the upload is lost' :
                     saved.equals(before) ? 'the save is lost' : 'the page and the storage differ'));
        }
        if (/was not added|would not store/.test(await messageText(first))) notes.push('round ' + round + ': ' + await messageText(first));
      }
      assert.strictEqual(lost, 0, lost + ' of ' + rounds + ' rounds lost a file:\n' + notes.join('\n'));
      await clickAt(first, Menu[0], Menu[1]);
      await sleep(300);
    });

    await step('one upload holding TILES.GRF and tiles.grf keeps the file before as TILES.BAK', async function () {
      const before = (await storedFiles(first))['TILES.GRF'];
      const lower = variant(samples['TILES.GRF'], 1), upper = variant(samples['TILES.GRF'], 2);
      await uploadInPage(first, [{ name: 'tiles.grf', bytes: lower }, { name: 'TILES.GRF', bytes: upper }]);
      const kept = await storedFiles(first);
      assert.ok(kept['TILES.BAK'] && kept['TILES.BAK'].equals(before), 'TILES.BAK holds the file before the upload');
      assert.ok(kept['TILES.GRF'].equals(lower) || kept['TILES.GRF'].equals(upper), 'TILES.GRF holds one of the two');
      const text = await messageText(first);
      assert.strictEqual((text.match(/kept as TILES\.BAK/g) || []).length, 1, 'the message says once that it was kept: ' + text);
      assert.ok(/was not added/.test(text), 'the message says which one was not added: ' + text);
      assertSameFiles(await folderFiles(first), kept, 'the page and the storage');
    });

    await step('two tabs: a save in the second never undoes the first\'s upload and save', async function () {
      const second = watch(await session.browser.newPage());
      await openPage(second, url);
      // The first tab changes the folder: an upload and a save.
      const newcomer = variant(samples['HEROES.GRF'], 3);
      await first.bringToFront();
      await uploadInPage(first, [{ name: 'NEWA.GRF', bytes: newcomer }]);
      await openInEditor(first, 'RAMP.GRF');
      await paint(first, 0);
      await clickAt(first, Save[0], Save[1]);
      await first.waitForFunction(function () { return !document.title.startsWith('*'); }, { timeout: 5000 });
      await sleep(200);
      const afterFirst = await storedFiles(first);
      assert.ok(afterFirst['NEWA.GRF'], 'the upload is stored');
      // The second tab, opened before, saves a file of its own.
      await second.bringToFront();
      await openInEditor(second, 'HEROES.GRF');
      await paint(second, 1);
      await clickAt(second, Save[0], Save[1]);
      await sleep(800);
      const kept = await storedFiles(first);
      for (const name of Object.keys(afterFirst)) {
        if (name === 'HEROES.GRF' || name === 'HEROES.BAK') continue;
        assert.ok(kept[name] && kept[name].equals(afterFirst[name]), name + ' is as the first tab left it');
      }
      if ((await second.title()).startsWith('*')) {
        assert.ok(/open in another tab/.test(await messageText(second)), 'the second tab says why it cannot save');
      } else {
        // The second tab's save went through: it must have backed up the stored
        // file, not its stale copy.
        assert.ok(kept['HEROES.BAK'] && kept['HEROES.BAK'].equals(afterFirst['HEROES.GRF']), 'HEROES.BAK is the stored file');
      }
      // Each tab's folder is what storage holds.
      await support.eventually(async function () {
        assertSameFiles(await folderFiles(first), kept, 'the first tab and the storage');
        assertSameFiles(await folderFiles(second), kept, 'the second tab and the storage');
      });
      // Once the first tab is closed, the second keeps the folder and its save goes through.
      await first.close();
      await second.waitForFunction(function () { return /now keeps the sprite folder/.test(document.getElementById('message').textContent); },
                                   { timeout: 5000 });
      await clickAt(second, 160, 150);   // the failed-save box goes
      await sleep(200);
      await clickAt(second, Save[0], Save[1]);
      await second.waitForFunction(function () { return !document.title.startsWith('*'); }, { timeout: 5000 });
      await sleep(200);
      const last = await storedFiles(second);
      assert.ok(last['HEROES.BAK'] && last['HEROES.BAK'].equals(kept['HEROES.GRF']), 'HEROES.BAK is the stored file before');
      assert.ok(last['NEWA.GRF'] && last['NEWA.GRF'].equals(newcomer), 'the first tab\'s upload is still there');
      assert.ok(last['RAMP.GRF'].equals(kept['RAMP.GRF']), 'the first tab\'s save is still there');
      assertSameFiles(await folderFiles(second), last, 'the second tab and the storage');
      await second.close();
    });

    await support.expectNoScriptErrors(step, problems, 'pages');
  } finally {
    await support.close(session, server);
  }
}

support.runSteps(main, counts);
