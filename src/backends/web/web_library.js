// The page's side of the web machine, linked into grfedit.js with --js-library.
// Everything here hands over to Module.grfPage (page.js); the waits suspend the
// program with Asyncify until the page calls back.
mergeInto(LibraryManager.library, {
  grf_web_present: function (rgba, top, bottom) {
    Module['grfPage'].present(HEAPU8, rgba, top, bottom);
  },
  grf_web_wait_frame: function () {
    Module['grfPage'].programWaits();
    return Asyncify.handleSleep(function (wakeUp) {
      requestAnimationFrame(function () { wakeUp(0); });
    });
  },
  grf_web_wait_event: function (timeout) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['grfPage'].waitEvent(timeout, function () { wakeUp(0); });
    });
  },
  grf_web_take_event: function (out) {
    var e = Module['grfPage'].takeEvent();
    if (!e) return 0;
    for (var i = 0; i < 4; i++) HEAP32[(out >> 2) + i] = e[i] | 0;
    return 1;
  },
  grf_web_store: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['grfPage'].store().then(function (code) { wakeUp(code); });
    });
  },
  grf_web_look: function () {
    // The browser's own folder changes only through this page: nothing to wait for.
    if (Asyncify.state === Asyncify.State.Normal && !Module['grfPage'].rescans()) return;
    return Asyncify.handleSleep(function (wakeUp) {
      Module['grfPage'].look().then(function () { wakeUp(0); });
    });
  },
  grf_web_title: function (title, unsaved) {
    Module['grfPage'].title(UTF8ToString(title), unsaved);
  },
  grf_web_fatal: function (text) {
    Module['grfPage'].fatal(UTF8ToString(text));
  },
  grf_web_ask: function (title, text, answers, count) {
    return Asyncify.handleSleep(function (wakeUp) {
      var names = [];
      for (var i = 0; i < count; i++) names.push(UTF8ToString(HEAP32[(answers >> 2) + i]));
      Module['grfPage'].ask(UTF8ToString(title), UTF8ToString(text), names, function (k) { wakeUp(k); });
    });
  },
  grf_web_bank: function (bytes, size, fileName) {
    Module['grfPage'].bank(bytes, size, UTF8ToString(fileName));
  },
  grf_web_message: function (text) {
    Module['grfPage'].message(UTF8ToString(text));
  },
  grf_web_end: function (status) {
    Module['grfPage'].end(status);
  }
});
