// What the browser test and the web benchmark share: a static file server on the
// loopback address, Debian's Chromium started headless through puppeteer-core with
// a fresh profile, and reading the canvas back.
'use strict';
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

// Serves `root` on 127.0.0.1 at a free port; resolves to { server, url }.
function serve(root) {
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
      response.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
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

async function close(session) {
  await session.browser.close();
  fs.rmSync(session.profile, { recursive: true, force: true });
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

module.exports = { ChromiumPath, ChromiumFlags, serve, launch, close, canvasRgb };
