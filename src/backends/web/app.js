// The page as an installed program: its service worker (offline starts, one build's
// files at a time) and the choices it remembers between visits.
'use strict';
(function () {
  // "Hold the mouse" as the user left it.
  const HoldKey = 'grfedit.holdMouse';
  const lockBox = document.getElementById('lock');
  try {
    const kept = localStorage.getItem(HoldKey);
    if (kept !== null) lockBox.checked = kept === '1';
  } catch (e) { /* no local storage: the box starts ticked */ }
  lockBox.addEventListener('change', function () {
    try { localStorage.setItem(HoldKey, lockBox.checked ? '1' : '0'); } catch (e) { /* not kept */ }
  });

  // The sheet buttons: their code is fetched when first used, so that the page
  // starts without it (the service worker keeps it for offline use all the same).
  let sheetCode = null;
  function loadSheetCode() {
    sheetCode = sheetCode || Promise.all(['png_codec.js', 'sheets.js'].map(function (name) {
      return new Promise(function (resolve, reject) {
        const script = document.createElement('script');
        script.src = name;
        script.onload = resolve;
        script.onerror = function () { sheetCode = null; reject(new Error(name + ' could not be loaded')); };
        document.head.appendChild(script);
      });
    }));
    return sheetCode;
  }
  const sheetInput = document.getElementById('sheet-input');
  document.getElementById('export-sheet').addEventListener('click', function () {
    loadSheetCode().then(function () { return window.grfedit.exportSheet(); }).catch(function (error) {
      window.grfedit.say(error.message, true);
    });
  });
  document.getElementById('import-sheet').addEventListener('click', function () { sheetInput.click(); });
  sheetInput.addEventListener('change', function () {
    const file = sheetInput.files && sheetInput.files[0];
    if (!file) return;
    loadSheetCode().then(function () { return window.grfedit.importSheet(file); }).catch(function (error) {
      window.grfedit.say(error.message, true);
    }).then(function () { sheetInput.value = ''; });
  });

  // The worker is registered once the page has started, so that its downloads
  // never delay the first frame.
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('service-worker.js').then(function (registration) {
      // A new version installs beside this one and serves from the next start.
      registration.addEventListener('updatefound', function () {
        const worker = registration.installing;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed' && navigator.serviceWorker.controller && window.grfedit.say) {
            window.grfedit.say('A new version of grfedit is ready: it starts when every grfedit page is closed and opened again.');
          }
        });
      });
    }).catch(function (error) {
      console.warn('grfedit: no offline start: ' + error.message);
    });
  });
})();
