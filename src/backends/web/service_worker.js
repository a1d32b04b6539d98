// The page's service worker: it keeps every file of one build in a cache named by
// that build's content hash, so that the page starts with no network after the
// first visit, and always from the files of one build.
//
// The build writes the list below (stamp_worker.js): each file with the start of
// its SHA-256. A new build is a new worker (its list differs); it installs beside
// the running one, fetching and checking every file, and takes over when no page of
// the old build is open any more. A file whose bytes do not match the list (the
// server changed it half-way through) fails the installation, and the worker before
// goes on serving its own files.
'use strict';
const Build = '@BUILD@';
const Files = @FILES@;
const CachePrefix = 'grfedit-';
const CacheName = CachePrefix + Build;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (b) { return b.toString(16).padStart(2, '0'); }).join('');
}

function fetchChecked(cache, name) {
  return fetch(new Request(name, { cache: 'reload' })).then(function (response) {
    if (!response.ok) throw new Error(name + ': ' + response.status);
    return response.clone().arrayBuffer().then(function (bytes) {
      return crypto.subtle.digest('SHA-256', bytes);
    }).then(function (digest) {
      if (!hex(digest).startsWith(Files[name])) throw new Error(name + ' is not the one of build ' + Build);
      return cache.put(name, response);
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CacheName).then(function (cache) {
    return Promise.all(Object.keys(Files).map(function (name) { return fetchChecked(cache, name); }));
  }).catch(function (error) {
    return caches.delete(CacheName).then(function () { throw error; });
  }));
});

// The files of builds before are dropped once this one serves.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith(CachePrefix) && name !== CacheName;
    }).map(function (name) { return caches.delete(name); }));
  }));
});

// The page's own files come from this build's cache; anything else from the network.
// The cache is opened once for all the requests of a start.
let openedCache = null;
self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET') return;
  const scope = self.registration.scope;
  if (!request.url.startsWith(scope)) return;
  let name = request.url.slice(scope.length).split(/[?#]/)[0];
  if (name === '' || request.mode === 'navigate') name = 'index.html';
  if (!Object.prototype.hasOwnProperty.call(Files, name)) return;
  openedCache = openedCache || caches.open(CacheName);
  event.respondWith(openedCache.then(function (cache) {
    return cache.match(name);
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
