// SPDX-License-Identifier: MIT
// The hosted page's service worker: it keeps the page, its manifest and
// its icons on the first visit, and answers from them from then on, so
// that the page opens with no network. make_page.js writes the version in.
'use strict';
var kCache = 'cramer-' + '/*@VERSION@*/';
var kFiles = ['./', 'index.html', 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(kCache).then(function (cache) { return cache.addAll(kFiles); })
    .then(function () { return self.skipWaiting(); }));
});

// The caches of older builds go.
self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name !== kCache; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(kCache).then(function (cache) {
    return cache.match(e.request, { ignoreSearch: true }).then(function (kept) { return kept || fetch(e.request); });
  }));
});
