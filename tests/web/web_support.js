// What the web tests and the web benchmark share: a static file server on the
// loopback address, Debian's Chromium started headless through puppeteer-core with
// a fresh profile, the page opened and clicked at screen pixels, its canvas read back
// and compared with the native runner's screen, and the steps of a test reported.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const ChromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const ChromiumFlags = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                       '--disable-background-networking', '--disable-component-update', '--disable-sync'];

function loadPuppeteer() {
  return require(path.join(__dirname, 'node_modules', 'puppeteer-core'));
}

const Types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.txt': 'text/plain',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// Serves `root` on 127.0.0.1 at a free port; resolves to { server, url }. `types`
// changes the Content-Type sent for some extensions (as some servers name them).
function serve(root, types) {
  const server = http.createServer(function (request, response) {
    let name = decodeURIComponent(request.url.split('?')[0]);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) {
      response.writeHead(403);
      response.end();
      return;
    }
    fs.readFile(file, function (error, data) {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      const type = (types || {})[path.extname(file)] || Types[path.extname(file)] || 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type,
                                'Cache-Control': 'no-store' });
      response.end(data);
    });
  });
  return new Promise(function (resolve) {
    server.listen(0, '127.0.0.1', function () {
      resolve({ server: server, url: 'http://127.0.0.1:' + server.address().port + '/' });
    });
  });
}

// Starts Chromium with a profile folder of its own; resolves to { browser, profile }.
async function launch() {
  const puppeteer = loadPuppeteer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'grfedit-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: ChromiumPath, headless: true, userDataDir: profile, args: ChromiumFlags,
    defaultViewport: { width: 1000, height: 600 }
  });
  return { browser: browser, profile: profile };
}

// Ends the browser (and its profile folder) and, when given, the server and the
// test's work folder.
async function close(session, server, work) {
  await session.browser.close();
  fs.rmSync(session.profile, { recursive: true, force: true });
  if (server) server.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
}

// The canvas as 64000 RGB triples in one Buffer.
async function canvasRgb(page) {
  const text = await page.evaluate(function () {
    const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 320, 200).data;
    let out = '';
    for (let i = 0; i < data.length; i += 4) out += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return btoa(out);
  });
  return Buffer.from(text, 'base64');
}

function sleep(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }

// Runs the async `check` again until it passes, for what the page or another tab does
// in its own time; after `ms` its last failure stands.
async function eventually(check, ms) {
  const end = Date.now() + (ms || 5000);
  for (;;) {
    try {
      return await check();
    } catch (error) {
      if (Date.now() > end) throw error;
    }
    await sleep(100);
  }
}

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

// The sample files a build serves (samples/list.txt in `folder`), name -> Buffer.
function readSamples(folder) {
  const samples = {};
  for (const name of fs.readFileSync(path.join(folder, 'list.txt'), 'utf8').split('\n').filter(Boolean)) {
    samples[name] = fs.readFileSync(path.join(folder, name));
  }
  return samples;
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

// Runs the native runner on `script` in a fresh folder under `work` holding `files`
// (name -> bytes); returns the folder's files afterwards (in name order) and the
// last screen as RGB.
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

// '' when the RGB screens a and b are equal, else how many pixels differ and where.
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

// Waits until the canvas shows `expected` (the program may still be drawing); the
// last difference otherwise.
async function canvasDifference(page, expected) {
  let difference = '';
  for (let i = 0; i < 100; i++) {
    difference = differingPixels(await canvasRgb(page), expected);
    if (!difference) return '';
    await sleep(50);
  }
  return difference;
}

// With GRF_WEB_TEST_SHOTS=FOLDER a canvas that differs is written there beside the
// native runner's screen, both as PNG files.
async function expectCanvas(page, expected, what) {
  const difference = await canvasDifference(page, expected);
  if (!difference) return;
  if (process.env.GRF_WEB_TEST_SHOTS) {
    // Both pictures as PNG files, for a look at what differs.
    const pictures = await page.evaluate(function (expectedBase64) {
      const expected = atob(expectedBase64);
      const c = document.createElement('canvas');
      c.width = 320;
      c.height = 200;
      const context = c.getContext('2d');
      const image = context.createImageData(320, 200);
      for (let i = 0; i < 64000; i++) {
        for (let k = 0; k < 3; k++) image.data[4 * i + k] = expected.charCodeAt(3 * i + k);
        image.data[4 * i + 3] = 255;
      }
      context.putImageData(image, 0, 0);
      return [document.getElementById('canvas').toDataURL('image/png'), c.toDataURL('image/png')];
    }, expected.toString('base64'));
    const stem = path.join(process.env.GRF_WEB_TEST_SHOTS, what.replace(/[^A-Za-z0-9]+/g, '-'));
    fs.writeFileSync(stem + '-page.png', Buffer.from(pictures[0].split(',')[1], 'base64'));
    fs.writeFileSync(stem + '-native.png', Buffer.from(pictures[1].split(',')[1], 'base64'));
  }
  assert.fail(what + ': the canvas differs from the native runner: ' + difference);
}

// The steps of a test file, each reported as "ok" or "not ok"; GRF_WEB_ONLY=TEXT
// runs only the steps whose names hold TEXT.
function stepper() {
  const counts = { passed: 0, failed: 0 };
  async function step(name, body) {
    if (process.env.GRF_WEB_ONLY && name.indexOf(process.env.GRF_WEB_ONLY) < 0) return;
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

// The last step of a page test: none of its pages threw a script error.
function expectNoScriptErrors(step, problems, pages) {
  return step('no script error on the ' + (pages || 'page'), async function () {
    assert.deepStrictEqual(problems, []);
  });
}

// Runs a test file's `main` and ends the process: status 0 when every step passed.
function runSteps(main, counts) {
  main().then(function () {
    console.log(counts.passed + ' passed, ' + counts.failed + ' failed');
    process.exit(counts.failed === 0 ? 0 : 1);
  }, function (error) {
    console.log('not ok - ' + (error && error.stack || error));
    process.exit(1);
  });
}

module.exports = {
  ChromiumPath, ChromiumFlags, serve, launch, close, canvasRgb, sleep, eventually, openPage, at, clickAt, readSamples, dumpToRgb,
  runNative, differingPixels, canvasDifference, expectCanvas, stepper, expectNoScriptErrors, runSteps
};
