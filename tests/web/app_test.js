// The page as an installed program, in headless Chromium: installable, starting and
// saving with no network after the first visit, remembering "Hold the mouse", the
// side panel below the screen in a narrow window, and PNG sheets exported and
// imported on the page as grftool exports and imports them.
//
// usage: node app_test.js WEB_DIR NATIVE_RUNNER SAMPLES_DIR GRFTOOL
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const support = require('./web_support');
const driver = require('./page_driver');
const pngFiles = require('./png_files');

const [webDir, nativeRunner, samplesDir, grftool] = process.argv.slice(2).map(function (p) { return path.resolve(p); });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'grfedit-app-test-'));
const { step, counts } = support.stepper();
const sleep = support.sleep;

function native(files, script) { return support.runNative(nativeRunner, work, files, script); }

async function main() {
  const samples = {};
  for (const name of fs.readFileSync(path.join(samplesDir, 'list.txt'), 'utf8').split('\n').filter(Boolean)) {
    samples[name] = fs.readFileSync(path.join(samplesDir, name));
  }
  let { server, url } = await support.serve(webDir);
  const session = await support.launch();
  const page = await session.browser.newPage();
  const problems = [];
  page.on('pageerror', function (error) { problems.push(error.message); });
  page.on('dialog', function (dialog) { return dialog.accept(); });
  // Open RAMP.GRF in the editor, paint one cell with colour 0 of the grid, SAVE.
  const paintAndSave = ['mouse 40 37', 'click 40 37', 'mouse 60 135', 'click 60 135', 'wait 10', 'click 268 84',
                        'click 29 37', 'click 290 43', 'wait 20'];

  try {
    await step('DevTools finds the page installable', async function () {
      await support.openPage(page, url);
      const cdp = await page.target().createCDPSession();
      let errors = null;
      // The manifest and its icons are fetched after the page has loaded.
      for (let i = 0; i < 50; i++) {
        errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
        if (errors.length === 0) break;
        await sleep(100);
      }
      assert.deepStrictEqual(errors, []);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepStrictEqual(manifest.errors, []);
      const parsed = JSON.parse(manifest.data);
      assert.strictEqual(parsed.display, 'standalone');
      await cdp.detach();
    });

    await step('the icons are the program\'s icon at 192 and 512 pixels', async function () {
      for (const size of [192, 512]) {
        const png = fs.readFileSync(path.join(webDir, 'icons', 'grfedit-' + size + '.png'));
        assert.strictEqual(png.readUInt32BE(16), size);
        assert.strictEqual(png.readUInt32BE(20), size);
      }
    });

    await step('with the server gone, a reload shows the menu and a save works', async function () {
      // The worker has kept the build's files once it is active.
      await page.evaluate(function () { return navigator.serviceWorker.ready.then(function () { return true; }); });
      server.close();
      server.closeAllConnections();
      await support.openPage(page, url);
      await support.expectCanvas(page, native(samples, '').rgb, 'the menu offline');
      await support.clickAt(page, 40, 37);
      await sleep(100);
      await support.clickAt(page, 60, 135);
      await sleep(200);
      await support.clickAt(page, 268, 84);
      await sleep(100);
      await support.clickAt(page, 29, 37);
      await sleep(100);
      await support.clickAt(page, 290, 43);
      const after = native(samples, paintAndSave.join('\n'));
      await support.expectCanvas(page, after.rgb, 'the editor after SAVE offline');
      const saved = await driver.waitForFile(page, 'RAMP.GRF', after.files['RAMP.GRF']);
      assert.ok(saved && saved.equals(after.files['RAMP.GRF']), 'RAMP.GRF holds the native save\'s bytes');
      assert.ok((await driver.folderFile(page, 'RAMP.BAK')).equals(samples['RAMP.GRF']), 'RAMP.BAK is the sample');
      // Serving again from here on, on a new port: a new origin, a fresh folder.
      ({ server, url } = await support.serve(webDir));
    });

    await step('a new version is taken whole once published, never a mix of two', async function () {
      // A published copy of the page; "versions" differ by a marker in index.html.
      const site = fs.mkdtempSync(path.join(work, 'site-'));
      const worker = fs.readFileSync(path.join(webDir, 'service-worker.js'), 'utf8');
      const listed = Object.keys(JSON.parse(worker.slice(worker.indexOf('{'), worker.indexOf('};') + 1)));
      for (const name of listed) {
        fs.mkdirSync(path.dirname(path.join(site, name)), { recursive: true });
        fs.copyFileSync(path.join(webDir, name), path.join(site, name));
      }
      const sources = path.join(__dirname, '..', '..', 'src', 'backends', 'web');
      const publish = function (marker, stamped) {
        const html = fs.readFileSync(path.join(webDir, 'index.html'), 'utf8');
        fs.writeFileSync(path.join(site, 'index.html'), html.replace('<head>', '<head><meta name="grf-version" content="' + marker + '">'));
        if (stamped) {
          childProcess.execFileSync(process.execPath, [path.join(sources, 'stamp_worker.js'), path.join(sources, 'service_worker.js'),
                                                       path.join(site, 'service-worker.js'), site].concat(listed));
        }
      };
      const served = await support.serve(site);
      const visit = async function () {
        const p = await session.browser.newPage();
        await p.goto(served.url);
        await p.waitForFunction(function () { return document.body.dataset.state === 'ready'; });
        const version = await p.evaluate(function () {
          const meta = document.querySelector('meta[name=grf-version]');
          return meta ? meta.content : '';
        });
        // What became of the version found on the server: 'installed' or 'redundant'.
        const found = await p.evaluate(function () {
          return navigator.serviceWorker.ready.then(function (registration) {
            return registration.update().then(function () {
              const worker = registration.installing || registration.waiting;
              if (!worker) return 'none';
              return new Promise(function (resolve) {
                const look = function () {
                  if (worker.state === 'installed' || worker.state === 'redundant') resolve(worker.state);
                };
                worker.addEventListener('statechange', look);
                look();
              });
            });
          });
        });
        await p.close();
        return { version: version, found: found };
      };
      try {
        publish('1', true);
        assert.strictEqual((await visit()).version, '1');
        // Version 2 is listed, but the server already has other bytes for index.html.
        publish('2', true);
        publish('2b', false);
        const during = await visit();
        assert.deepStrictEqual(during, { version: '1', found: 'redundant' }, 'a mixed version is not installed');
        assert.strictEqual((await visit()).version, '1', 'version 1 goes on whole');
        // Published properly: installed beside version 1, served from the next start.
        publish('3', true);
        const installed = await visit();
        assert.deepStrictEqual(installed, { version: '1', found: 'installed' });
        assert.strictEqual((await visit()).version, '3');
      } finally {
        served.server.close();
      }
    });

    await step('a server that sends grfedit.wasm as plain bytes still starts the page', async function () {
      const plain = await support.serve(webDir, { '.wasm': 'application/octet-stream' });
      const p = await session.browser.newPage();
      try {
        await p.goto(plain.url);
        await p.waitForFunction(function () { return document.body.dataset.state === 'ready' && grfedit.stats.firstFrame; },
                                { timeout: 20000 });
        await support.expectCanvas(p, native(samples, '').rgb, 'the menu, the program compiled from its bytes');
      } finally {
        await p.close();
        plain.server.close();
      }
    });

    await step('"Hold the mouse" is remembered', async function () {
      const ready = function () { return document.body.dataset.state === 'ready'; };
      await page.goto(url);
      for (const held of [false, true, false]) {
        await page.waitForFunction(ready);
        await page.evaluate(function (want) {
          const box = document.getElementById('lock');
          if (box.checked !== want) box.click();
        }, held);
        await page.reload();
        await page.waitForFunction(ready);
        assert.strictEqual(await page.$eval('#lock', function (box) { return box.checked; }), held);
      }
    });

    await step('a narrow window has the side panel below the screen', async function () {
      const places = async function () {
        return page.evaluate(function () {
          const s = document.getElementById('canvas').getBoundingClientRect();
          const p = document.getElementById('side').getBoundingClientRect();
          return { canvas: [s.left, s.top, s.width, s.height], side: [p.left, p.top, p.width] };
        });
      };
      await page.setViewport({ width: 400, height: 700 });
      await support.eventually(async function () {
        const narrow = await places();
        assert.ok(narrow.side[1] >= narrow.canvas[1] + narrow.canvas[3], 'the panel is below the screen: ' + JSON.stringify(narrow));
        assert.ok(Math.abs(narrow.canvas[2] - 400) <= 1, 'the screen is as wide as the window: ' + JSON.stringify(narrow));
        assert.ok(Math.abs(narrow.canvas[2] * 3 / 4 - narrow.canvas[3]) <= 1, '4:3');
      });
      await page.setViewport({ width: 1000, height: 600 });
      await support.eventually(async function () {
        const wide = await places();
        // (The canvas is sized in whole device pixels: it may reach under the panel by less than one.)
        assert.ok(wide.side[0] >= wide.canvas[0] + wide.canvas[2] - 1, 'the panel is beside the screen: ' + JSON.stringify(wide));
      });
    });

    // --- PNG sheets -------------------------------------------------------------------
    const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
    const browserCdp = await session.browser.target().createCDPSession();
    await browserCdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const grftoolRun = function (args) {
      const run = childProcess.spawnSync(grftool, args, { encoding: 'utf8' });
      return { status: run.status, stderr: run.stderr };
    };
    const sheetsDir = fs.mkdtempSync(path.join(work, 'sheets-'));
    const message = function () { return page.$eval('#message', function (m) { return m.textContent; }); };
    const title = function () { return page.title(); };
    let exported = null;

    await step('Export sheet in the editor gives the sheet grftool export gives', async function () {
      await support.openPage(page, url);
      await support.clickAt(page, 40, 37);   // RAMP.GRF
      await sleep(100);
      await support.clickAt(page, 60, 135);   // EDIT
      await page.waitForFunction(function () { return document.title === 'RAMP.GRF \u2014 grfedit'; });
      await page.click('#export-sheet');
      const file = path.join(downloads, 'RAMP.png');
      for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(50);
      await sleep(100);
      exported = fs.readFileSync(file);
      fs.writeFileSync(path.join(sheetsDir, 'RAMP.GRF'), samples['RAMP.GRF']);
      assert.strictEqual(grftoolRun(['export', path.join(sheetsDir, 'RAMP.GRF'), path.join(sheetsDir, 'RAMP.png')]).status, 0);
      const ours = pngFiles.readIndexedPng(exported);
      const theirs = pngFiles.readIndexedPng(fs.readFileSync(path.join(sheetsDir, 'RAMP.png')));
      assert.deepStrictEqual([ours.width, ours.height], [theirs.width, theirs.height]);
      assert.ok(ours.palette.equals(theirs.palette), 'the same palette');
      assert.ok(ours.indices.equals(theirs.indices), 'the same pixels');
      assert.match(await message(), /^RAMP\.png: 189 x 168 pixels/);
    });

    // Sheets made here from grftool's export of RAMP.GRF: each imported on the page into
    // the bank in the editor, and by grftool into the same file; the page's SAVE must
    // write what grftool wrote, and a sheet grftool refuses the page refuses too.
    const base = pngFiles.readIndexedPng(fs.readFileSync(path.join(sheetsDir, 'RAMP.png')));
    const palette = [];
    for (let i = 0; i < 256; i++) palette.push([...base.palette.subarray(3 * i, 3 * i + 3)]);
    const RowCounts = [9, 9, 9, 4, 4, 4, 3];
    // Calls paint(k, x, y) for every sprite pixel, k in bank order, and sets what it gives.
    const drawn = function (paint, into) {
      let k = 0;
      RowCounts.forEach(function (count, row) {
        for (let column = 0; column < count; column++, k++) {
          for (let y = 0; y < 23; y++) {
            for (let x = 0; x < 20; x++) into(21 * column + x, 24 * row + y, paint(k, x, y));
          }
        }
      });
    };
    // `alphas`: the alpha of each palette entry (tRNS), where given; `between`: a
    // pixel drawn outside the cells, [x, y, index].
    const indexedSheet = function (paint, colours, alphas, between) {
      const indices = Buffer.from(base.indices);
      drawn(paint, function (x, y, v) { indices[y * 189 + x] = v; });
      if (between) indices[between[1] * 189 + between[0]] = between[2];
      return pngFiles.writePng({ width: 189, height: 168, palette: colours || palette, indices: indices, alphas: alphas });
    };
    const halfClear = palette.map(function (c, i) { return i === 2 ? 128 : 255; });
    const labelled = function () {
      const out = path.join(sheetsDir, 'RAMP-labelled.png');
      assert.strictEqual(grftoolRun(['export', path.join(sheetsDir, 'RAMP.GRF'), out, '--labels']).status, 0);
      return fs.readFileSync(out);
    };
    // Entries 0..15 in another order: index i shows the colour of entry 15 - i.
    const reversed = palette.map(function (c, i) { return i < 16 ? palette[15 - i] : c; });
    const rgb = Buffer.alloc(189 * 168 * 3);
    for (let i = 0; i < rgb.length; i++) rgb[i] = (i * 37 + (i >> 7) * 11) & 0xFF;
    // The RGB sheet again at scale 6, each pixel a 6 x 6 block: 4.6 MB of RGBA in the
    // program's memory, which grows for it.
    const scaled = Buffer.alloc(189 * 6 * 168 * 6 * 3);
    for (let y = 0; y < 168 * 6; y++) {
      for (let x = 0; x < 189 * 6; x++) rgb.copy(scaled, 3 * (y * 189 * 6 + x), 3 * (Math.floor(y / 6) * 189 + Math.floor(x / 6)), 3 * (Math.floor(y / 6) * 189 + Math.floor(x / 6)) + 3);
    }
    const odd = palette.map(function (c, i) { return i === 20 ? [1, 254, 3] : c; });
    const cases = [
      { what: 'the sheet Export sheet gave', png: function () { return exported; }, fits: true, undo: false },
      { what: 'an indexed sheet painted with entries 0..15', fits: true, undo: true,
        png: function () { return indexedSheet(function (k, x, y) { return (x + 2 * y + k) % 16; }); } },
      { what: 'an indexed sheet with its palette reordered', fits: true, undo: false,
        png: function () { return indexedSheet(function (k, x, y) { return (x * y + k) % 16; }, reversed); } },
      { what: 'an RGB sheet', fits: true, undo: false,
        png: function () { return pngFiles.writePng({ width: 189, height: 168, rgb: rgb }); } },
      { what: 'an indexed sheet painted again', fits: true, undo: false,
        png: function () { return indexedSheet(function (k, x, y) { return (3 * x + y + 5 * k) % 16; }); } },
      { what: 'an RGB sheet at scale 6', fits: true, undo: true,
        png: function () { return pngFiles.writePng({ width: 189 * 6, height: 168 * 6, rgb: scaled }); } },
      { what: 'a sheet with labels under the cells', fits: true, undo: false, png: labelled },
      { what: 'an indexed sheet with a pixel drawn between the cells', fits: true, undo: false,
        png: function () { return indexedSheet(function (k, x, y) { return (x + y + 2 * k) % 16; }, null, null, [20, 30, 3]); } },
      { what: 'a sheet with a half-transparent pixel', fits: false,
        png: function () { return indexedSheet(function (k, x, y) { return k === 3 && x === 4 && y === 6 ? 2 : 1; }, null, halfClear); } },
      { what: 'a sheet with a colour that no entry of 0..15 has', fits: false,
        png: function () { return indexedSheet(function (k, x, y) { return x === 5 && y === 5 ? 20 : 1; }, odd); } },
      { what: 'a sheet of the wrong size', fits: false,
        png: function () { return pngFiles.writePng({ width: 100, height: 100, rgb: Buffer.alloc(30000) }); } },
    ];
    for (const c of cases) {
      await step('Import sheet: ' + c.what + ', as grftool imports it', async function () {
        const sheet = path.join(sheetsDir, c.what.replace(/[^A-Za-z0-9]+/g, '-') + '.png');
        fs.writeFileSync(sheet, c.png());
        const before = await driver.folderFile(page, 'RAMP.GRF');
        const target = path.join(fs.mkdtempSync(path.join(work, 'grftool-')), 'RAMP.GRF');
        fs.writeFileSync(target, before);
        const tool = grftoolRun(['import', sheet, target]);
        assert.strictEqual(tool.status, c.fits ? 0 : 1, 'grftool: ' + tool.stderr);
        const screenBefore = await support.canvasRgb(page);
        await page.evaluate(function () { document.getElementById('message').textContent = ''; });
        await (await page.$('#sheet-input')).uploadFile(sheet);
        await page.waitForFunction(function () { return document.getElementById('message').textContent !== ''; });
        const said = await message();
        if (process.env.GRF_WEB_TEST_VERBOSE) console.log('  ' + said.split('\n').join('\n  '));
        assert.strictEqual(await page.$eval('#message', function (m) { return m.classList.contains('problem'); }), !c.fits, said);
        if (!c.fits) {
          // The same reason as grftool's, and the bank as it was.
          const reason = tool.stderr.split('\n')[0].replace(/^grftool: [^:]*: /, '').split(';')[0];
          assert.ok(said.includes(reason), said + ' tells ' + reason);
          await sleep(200);
          assert.strictEqual(await title(), 'RAMP.GRF \u2014 grfedit');
          assert.strictEqual(support.differingPixels(await support.canvasRgb(page), screenBefore), '', 'the screen as it was');
          return;
        }
        // grftool's warning too, where it gives one.
        const warning = /^grftool: warning: [^:]*: (.*) \(--strict/m.exec(tool.stderr);
        assert.strictEqual(said.includes(warning ? warning[1] : 'outside the 42 sprite cells'), !!warning, said);
        const changed = !fs.readFileSync(target).equals(before);
        if (changed) await page.waitForFunction(function () { return document.title === '*RAMP.GRF \u2014 grfedit'; });
        if (c.undo) {
          await sleep(200);
          const screenAfter = await support.canvasRgb(page);
          assert.ok(support.differingPixels(screenAfter, screenBefore), 'the import shows');
          await page.focus('#canvas');
          await page.keyboard.down('Control');
          await page.keyboard.press('z');
          await page.keyboard.up('Control');
          await support.expectCanvas(page, screenBefore, 'Ctrl+Z after the import');
          await page.waitForFunction(function () { return document.title === 'RAMP.GRF \u2014 grfedit'; });
          await page.keyboard.down('Control');
          await page.keyboard.press('y');
          await page.keyboard.up('Control');
          await support.expectCanvas(page, screenAfter, 'Ctrl+Y after the import');
        }
        await support.clickAt(page, 290, 43);   // SAVE
        const saved = await driver.waitForFile(page, 'RAMP.GRF', fs.readFileSync(target));
        assert.ok(saved.equals(fs.readFileSync(target)), 'RAMP.GRF as grftool wrote it');
        await page.waitForFunction(function () { return document.title === 'RAMP.GRF \u2014 grfedit'; });
      });
    }

    await support.expectNoScriptErrors(step, problems);
  } finally {
    await support.close(session, server, work);
  }
}

support.runSteps(main, counts);
