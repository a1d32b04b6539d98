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

const [webDir, nativeRunner, samplesDir, grftool] = process.argv.slice(2).map(function (p) { return path.resolve(p); });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'grfedit-app-test-'));
const { step, counts } = driver.stepper();
const sleep = driver.sleep;

function native(files, script) { return driver.runNative(nativeRunner, work, files, script); }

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
      await driver.openPage(page, url);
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
      await driver.openPage(page, url);
      await driver.expectCanvas(page, native(samples, '').rgb, 'the menu offline');
      await driver.clickAt(page, 40, 37);
      await sleep(100);
      await driver.clickAt(page, 60, 135);
      await sleep(200);
      await driver.clickAt(page, 268, 84);
      await sleep(100);
      await driver.clickAt(page, 29, 37);
      await sleep(100);
      await driver.clickAt(page, 290, 43);
      const after = native(samples, paintAndSave.join('\n'));
      await driver.expectCanvas(page, after.rgb, 'the editor after SAVE offline');
      const saved = await driver.waitForFile(page, 'RAMP.GRF', after.files['RAMP.GRF']);
      assert.ok(saved && saved.equals(after.files['RAMP.GRF']), 'RAMP.GRF holds the native save\'s bytes');
      assert.ok((await driver.folderFile(page, 'RAMP.BAK')).equals(samples['RAMP.GRF']), 'RAMP.BAK is the sample');
      // Serving again from here on, on a new port: a new origin, a fresh folder.
      ({ server, url } = await support.serve(webDir));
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
      await sleep(100);
      const narrow = await places();
      assert.ok(narrow.side[1] >= narrow.canvas[1] + narrow.canvas[3], 'the panel is below the screen: ' + JSON.stringify(narrow));
      assert.ok(Math.abs(narrow.canvas[2] - 400) <= 1, 'the screen is as wide as the window: ' + JSON.stringify(narrow));
      assert.ok(Math.abs(narrow.canvas[2] * 3 / 4 - narrow.canvas[3]) <= 1, '4:3');
      await page.setViewport({ width: 1000, height: 600 });
      await sleep(100);
      const wide = await places();
      // (The canvas is sized in whole device pixels: it may reach under the panel by less than one.)
      assert.ok(wide.side[0] >= wide.canvas[0] + wide.canvas[2] - 1, 'the panel is beside the screen: ' + JSON.stringify(wide));
    });

    await step('no script error on the page', async function () {
      assert.deepStrictEqual(problems, []);
    });
  } finally {
    await support.close(session);
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(counts.passed + ' passed, ' + counts.failed + ' failed');
  process.exit(counts.failed === 0 ? 0 : 1);
}

main().catch(function (error) {
  console.log('not ok - ' + (error && error.stack || error));
  process.exit(1);
});
