// The browser edition's figures: download size, first frame, idle CPU and presents
// against the display's refresh, in headless Chromium. Not a test: it prints figures
// and the goals beside them.
//
// usage: node bench/web_bench.js [WEB_DIR]     (make web-bench builds and runs it)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const support = require('../tests/web/web_support');

const webDir = path.resolve(process.argv[2] || 'build-web');
const Runs = 5;

function sleep(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }
function median(values) {
  const sorted = values.slice().sort(function (a, b) { return a - b; });
  return sorted[Math.floor(sorted.length / 2)];
}

async function firstFrame(session, url) {
  const page = await session.browser.newPage();
  await page.goto(url);
  await page.waitForFunction(function () { return document.body.dataset.state === 'ready' && grfedit.stats.firstFrame; });
  const figures = await page.evaluate(function () {
    return { frame: grfedit.stats.firstFrame, ready: performance.now(),
             worker: !!(navigator.serviceWorker && navigator.serviceWorker.controller) };
  });
  // The service worker has kept the build's files before the next visit.
  await page.evaluate(function () { return navigator.serviceWorker && navigator.serviceWorker.ready.then(function () { return 1; }); });
  await page.close();
  return figures;
}

// What the page downloads: every file the service worker keeps (its list, stamped at
// build time), the worker itself; the icons and the samples counted apart.
function pageFiles() {
  const worker = fs.readFileSync(path.join(webDir, 'service-worker.js'), 'utf8');
  const list = JSON.parse(worker.slice(worker.indexOf('const Files = ') + 14, worker.indexOf(';', worker.indexOf('const Files = '))));
  return Object.keys(list).concat(['service-worker.js']);
}

// Fetched only when first used: the sheet buttons' code (app.js) and the zip writer of
// Download all (page.js). The page starts without them.
const FetchedOnFirstUse = ['png_codec.js', 'sheets.js', 'client-zip.js'];

async function main() {
  const gz = function (b) { return zlib.gzipSync(b, { level: 9 }).length; };
  let page = 0, extras = 0, later = 0;
  const sizes = [];
  for (const name of pageFiles()) {
    const size = gz(fs.readFileSync(path.join(webDir, name)));
    if (/^(icons|samples)\//.test(name)) {
      extras += size;
    } else {
      page += size;
      if (FetchedOnFirstUse.includes(name)) later += size;
      sizes.push(name + ' ' + (size / 1024).toFixed(1));
    }
  }
  console.log('size: the whole page ' + (page / 1024).toFixed(1) + ' KiB gzip (goal <= 75 KiB): ' + sizes.join(', ') +
              '; besides, icons and samples ' + (extras / 1024).toFixed(1) + ' KiB');
  console.log('size: fetched at start ' + ((page - later) / 1024).toFixed(1) + ' KiB gzip, the rest (' +
              FetchedOnFirstUse.join(', ') + ') ' + (later / 1024).toFixed(1) + ' KiB when first used');

  const { server, url } = await support.serve(webDir);
  try {
    // First frame after navigation: a first visit (fresh profile: IndexedDB created,
    // samples fetched) and a return visit, each in a new browser.
    const firstVisits = [], returnVisits = [], readyFirst = [], readyReturn = [];
    let served = 0;
    for (let i = 0; i < Runs; i++) {
      const session = await support.launch();
      try {
        const first = await firstFrame(session, url);
        const again = await firstFrame(session, url);
        firstVisits.push(first.frame);
        readyFirst.push(first.ready);
        returnVisits.push(again.frame);
        if (again.worker) served++;
        readyReturn.push(again.ready);
      } finally {
        await support.close(session);
      }
    }
    const ms = function (v) { return v.toFixed(0) + ' ms'; };
    console.log('first frame after navigation, median of ' + Runs + ': first visit ' + ms(median(firstVisits)) +
                ' (files ready ' + ms(median(readyFirst)) + ') (goal <= 250 ms), return visit served by the service worker ' +
                ms(median(returnVisits)) + ' (files ready ' + ms(median(readyReturn)) + ') (goal <= 150 ms; ' + served + ' of ' +
                Runs + ' served by it)');
    console.log('  all first visits: ' + firstVisits.map(ms).join(', ') + '; all return visits: ' + returnVisits.map(ms).join(', '));

    const session = await support.launch();
    try {
      const page = await session.browser.newPage();
      await page.goto(url);
      await page.waitForFunction(function () { return document.body.dataset.state === 'ready'; });
      await page.$eval('#lock', function (box) { box.checked = false; });
      const rect = await page.$eval('#canvas', function (c) {
        const r = c.getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
      });
      await page.mouse.move(rect.left + rect.width / 2, rect.top + rect.height / 2);
      await sleep(1000);

      // Idle: the page's main-thread task time over 10 s.
      const before = await page.metrics();
      await sleep(10000);
      const after = await page.metrics();
      const busy = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
      console.log('idle page: ' + (busy * 100).toFixed(3) + ' % of a core over ' +
                  (after.Timestamp - before.Timestamp).toFixed(1) + ' s (goal <= 0.1 %)');

      // Presents while the mouse moves far faster than the display refreshes: never
      // two in one animation frame.
      await page.evaluate(function () {
        window.benchFrames = 0;
        window.benchCounting = true;
        (function count() {
          if (!window.benchCounting) return;
          window.benchFrames++;
          requestAnimationFrame(count);
        })();
        window.benchStart = { presents: grfedit.stats.presents, doubled: grfedit.stats.presentsInOneFrame };
      });
      // Mouse events dispatched in the page, five every millisecond timer tick:
      // far more than one a frame.
      const started = Date.now();
      const moving = await page.evaluate(function () {
        return new Promise(function (resolve) {
          const canvas = document.getElementById('canvas');
          const r = canvas.getBoundingClientRect();
          const begin = performance.now();
          let moves = 0;
          const timer = setInterval(function () {
            const t = performance.now() - begin;
            for (let i = 0; i < 5; i++) {
              const a = (t + i * 0.2) / 300;
              canvas.dispatchEvent(new MouseEvent('mousemove', {
                clientX: r.left + r.width * (0.5 + 0.4 * Math.sin(a)), clientY: r.top + r.height * (0.5 + 0.4 * Math.cos(a)),
                bubbles: true }));
              moves++;
            }
            if (t >= 3000) {
              clearInterval(timer);
              setTimeout(function () {
                window.benchCounting = false;
                resolve({ moves: moves, frames: window.benchFrames, presents: grfedit.stats.presents - window.benchStart.presents,
                          doubled: grfedit.stats.presentsInOneFrame - window.benchStart.doubled });
              }, 100);
            }
          }, 1);
        });
      });
      const moves = moving.moves;
      const seconds = (Date.now() - started) / 1000;
      console.log('moving the mouse (' + moves + ' moves dispatched in 3 s): ' + moving.presents + ' presents in ' + moving.frames +
                  ' animation frames (' + (moving.frames / seconds).toFixed(0) + ' Hz); presents in an already presented frame: ' +
                  moving.doubled + ' (goal 0)');
    } finally {
      await support.close(session);
    }
  } finally {
    server.close();
  }
}

main().catch(function (error) {
  console.error(error);
  process.exit(1);
});
