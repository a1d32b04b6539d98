// Files in and out of the page: files dropped on it, "Download all" as one .zip,
// the offer of a fitting name for an upload whose name does not fit, and the
// message panel (what went through apart from what was refused; old reports kept
// below, a few at most).
//
// usage: node files_test.js WEB_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const support = require('./web_support');
const { sleep, openPage } = support;
const { folderFiles, storedFiles, assertSameFiles } = require('./page_driver');

const webDir = path.resolve(process.argv[2]);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'grfedit-files-test-'));
const { step, counts } = support.stepper();

// The entries of a .zip, name -> Buffer, read from its central directory; every
// entry must be stored or deflated, and its CRC-32 must hold.
function readZip(zip) {
  const zlib = require('zlib');
  let end = zip.length - 22;
  while (end >= 0 && zip.readUInt32LE(end) !== 0x06054b50) end--;
  assert.ok(end >= 0, 'the .zip has its end record');
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const out = {};
  for (let i = 0; i < count; i++) {
    assert.strictEqual(zip.readUInt32LE(at), 0x02014b50, 'a central directory entry');
    const method = zip.readUInt16LE(at + 10), crc = zip.readUInt32LE(at + 16);
    const packed = zip.readUInt32LE(at + 20), size = zip.readUInt32LE(at + 24);
    const nameLength = zip.readUInt16LE(at + 28), extra = zip.readUInt16LE(at + 30), comment = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
    assert.strictEqual(zip.readUInt32LE(local), 0x04034b50, 'the local header of ' + name);
    const data = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const raw = zip.subarray(data, data + packed);
    const bytes = method === 0 ? Buffer.from(raw) : method === 8 ? zlib.inflateRawSync(raw) : assert.fail('method ' + method);
    assert.strictEqual(bytes.length, size, 'the size of ' + name);
    assert.strictEqual(zlib.crc32 ? zlib.crc32(bytes) : crc, crc, 'the CRC-32 of ' + name);
    out[name] = bytes;
    at += 46 + nameLength + extra + comment;
  }
  return out;
}

async function waitForDownload(folder, name) {
  const file = path.join(folder, name);
  for (let i = 0; i < 200; i++) {
    if (fs.existsSync(file) && fs.statSync(file).size > 0) {
      await sleep(100);
      return fs.readFileSync(file);
    }
    await sleep(50);
  }
  assert.fail('no download of ' + name);
}

// Drops files on the page as a file manager would: dragover, then drop.
async function dropFiles(page, files) {
  return page.evaluate(function (list) {
    const transfer = new DataTransfer();
    for (const f of list) {
      const text = atob(f.bytes);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      transfer.items.add(new File([bytes], f.name));
    }
    const target = document.getElementById('canvas');
    const over = new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true });
    target.dispatchEvent(over);
    const drop = new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true });
    target.dispatchEvent(drop);
    return [over.defaultPrevented, drop.defaultPrevented];
  }, files.map(function (f) { return { name: f.name, bytes: f.bytes.toString('base64') }; }));
}

// Answers the page's offer of a fitting name for `name` from the keyboard alone:
// Enter takes the name in the box, after `typed` where given (the offered name is
// selected, so typing replaces it); 'skip' goes to Skip with Tab and presses it.
// Returns what the offer showed: [name, offered base name, the focused element].
async function answerOffer(page, name, typed) {
  await page.waitForFunction(function (name) {
    const offer = document.getElementById('offer');
    return offer.open && document.getElementById('offer-text').textContent.startsWith(name + ' cannot be added');
  }, { timeout: 5000 }, name);
  const shown = await page.evaluate(function () {
    return [document.getElementById('offer-text').textContent.split(' cannot be added')[0],
            document.getElementById('offer-name').value, document.activeElement.id];
  });
  if (typed === 'skip') {
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
  } else {
    if (typed) await page.keyboard.type(typed);
    await page.keyboard.press('Enter');
  }
  return shown;
}

async function panel(page) {
  return page.evaluate(function () {
    const texts = function (selector) {
      return Array.from(document.querySelectorAll(selector)).map(function (e) { return e.textContent; });
    };
    return { done: texts('#message ul.done li'), refused: texts('#message ul.refused li'),
             history: document.getElementById('history').children.length,
             scrolls: getComputedStyle(document.getElementById('history')).overflowY };
  });
}

function variant(bytes, seed) {
  const out = Buffer.from(bytes);
  out[3000 + seed] ^= 0x3C;
  return out;
}

async function main() {
  const samples = support.readSamples(path.join(webDir, 'samples'));
  const { server, url } = await support.serve(webDir);
  const session = await support.launch();
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const cdp = await session.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const page = await session.browser.newPage();
  const problems = [];
  page.on('pageerror', function (error) { problems.push(error.message); });
  // The page asks nothing of the browser's own boxes.
  page.on('dialog', function (dialog) {
    problems.push('a browser box: ' + dialog.message());
    return dialog.dismiss();
  });
  const first = variant(samples['TILES.GRF'], 1), second = variant(samples['HEROES.GRF'], 2);
  try {
    await openPage(page, url);

    await step('two files dropped on the page are added, as an upload adds them', async function () {
      const prevented = await dropFiles(page, [{ name: 'DROP1.GRF', bytes: first }, { name: 'DROP2.GRF', bytes: second }]);
      assert.deepStrictEqual(prevented, [true, true], 'the page takes the drag and the drop');
      await page.waitForFunction(function () { return document.querySelectorAll('#message ul.done li').length === 2; },
                                 { timeout: 5000 });
      assert.deepStrictEqual((await panel(page)).done, ['DROP1.GRF added.', 'DROP2.GRF added.']);
      const kept = await storedFiles(page);
      assert.ok(kept['DROP1.GRF'].equals(first) && kept['DROP2.GRF'].equals(second), 'both are stored');
    });

    await step('an upload whose name does not fit is offered a fitting one, to take or to change', async function () {
      await dropFiles(page, [{ name: 'ARMY (1).GRF', bytes: first }, { name: 'heroes_v2.grf', bytes: second },
                             { name: 'ARMY.PLUS.GRF', bytes: first }, { name: 'SHORT.GRF', bytes: first.subarray(0, 10) }]);
      // One offer after another, each in the box with the keyboard in it; what is
      // typed there keeps only letters and digits.
      const offers = [await answerOffer(page, 'ARMY (1).GRF'), await answerOffer(page, 'heroes_v2.grf', 'hero_2!'),
                      await answerOffer(page, 'ARMY.PLUS.GRF', 'skip')];
      await page.waitForFunction(function () { return document.querySelectorAll('#message li').length === 4; }, { timeout: 5000 });
      assert.deepStrictEqual(offers, [['ARMY (1).GRF', 'ARMY1', 'offer-name'], ['heroes_v2.grf', 'HEROESV2', 'offer-name'],
                                      ['ARMY.PLUS.GRF', 'ARMYPLUS', 'offer-name']]);
      assert.strictEqual(await page.$eval('#offer', function (d) { return d.open; }), false, 'the offer is closed');
      const shown = await panel(page);
      assert.deepStrictEqual(shown.done, ['ARMY1.GRF added (from ARMY (1).GRF).', 'HERO2.GRF added (from heroes_v2.grf).']);
      assert.deepStrictEqual(shown.refused, ['ARMY.PLUS.GRF was not added: no name was chosen for it.',
                                             'SHORT.GRF was not added: a sprite file has 21031 bytes, this one has 10.']);
      const kept = await storedFiles(page);
      assert.ok(kept['ARMY1.GRF'].equals(first) && kept['HERO2.GRF'].equals(second), 'both are stored under their new names');
      assert.ok(!kept['ARMYPLUS.GRF'], 'the one turned down is not');
    });

    await step('the offer takes no name that does not fit, and Esc skips it', async function () {
      await dropFiles(page, [{ name: 'a very long name.grf', bytes: first }]);
      await page.waitForFunction(function () { return document.getElementById('offer').open; }, { timeout: 5000 });
      assert.strictEqual(await page.$eval('#offer-name', function (i) { return i.value; }), 'AVERYLON');
      // Pasted text is cut to what fits; an empty box is not taken.
      await page.evaluate(function () {
        const input = document.getElementById('offer-name');
        input.value = 'x.y-z 123456789';
        input.dispatchEvent(new Event('input'));
      });
      assert.strictEqual(await page.$eval('#offer-name', function (i) { return i.value; }), 'xyz12345');
      await page.evaluate(function () { document.getElementById('offer-name').select(); });
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Enter');
      await sleep(200);
      assert.strictEqual(await page.$eval('#offer', function (d) { return d.open; }), true, 'an empty name is not taken');
      // A click on the dialog's words takes the focus from the box; Esc still skips.
      await page.click('#offer-text');
      await page.keyboard.press('Escape');
      // The panel still shows the last drop's refusal of ARMY.PLUS.GRF: wait for this one.
      await page.waitForFunction(function () { return /a very long name\.grf was not added/.test(document.getElementById('message').textContent); },
                                 { timeout: 5000 });
      assert.deepStrictEqual((await panel(page)).refused, ['a very long name.grf was not added: no name was chosen for it.']);
      assert.strictEqual(await page.$eval('#offer', function (d) { return d.open; }), false);
    });

    await step('"Download all" gives one .zip of the folder\'s .GRF and .BAK files, byte for byte', async function () {
      // A backup in the folder too: DROP1.GRF uploaded again.
      await dropFiles(page, [{ name: 'DROP1.GRF', bytes: variant(first, 3) }]);
      await page.waitForFunction(function () { return /kept as DROP1\.BAK/.test(document.getElementById('message').textContent); },
                                 { timeout: 5000 });
      await page.click('#download-all');
      const zip = readZip(await waitForDownload(downloads, 'GRFEDIT.ZIP'));
      const files = await folderFiles(page);
      assert.ok(files['DROP1.BAK'], 'the folder holds a backup');
      assertSameFiles(zip, files, 'the .zip');
    });

    await step('the panel keeps a few old reports below the last one, and scrolls', async function () {
      for (let i = 0; i < 35; i++) await dropFiles(page, [{ name: 'BAD' + i + '.GRF', bytes: Buffer.alloc(5) }]);
      await page.waitForFunction(function () { return /BAD34\.GRF/.test(document.getElementById('message').textContent); },
                                 { timeout: 5000 });
      const shown = await panel(page);
      assert.deepStrictEqual(shown.refused, ['BAD34.GRF was not added: a sprite file has 21031 bytes, this one has 5.']);
      assert.deepStrictEqual(shown.done, []);
      assert.strictEqual(shown.history, 30);
      assert.strictEqual(shown.scrolls, 'auto');
      const newest = await page.$eval('#history', function (h) { return h.firstChild.textContent; });
      assert.ok(/BAD33\.GRF/.test(newest), 'the newest old report comes first: ' + newest);
    });

    await support.expectNoScriptErrors(step, problems);
  } finally {
    await support.close(session, server, work);
  }
}

support.runSteps(main, counts);
