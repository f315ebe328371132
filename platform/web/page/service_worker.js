// The page's service worker: the page and every file it loads, kept in one cache per build, so
// that a second visit plays without the network. A new build is fetched in the background and
// waits, as the browser has its workers wait, until no page of the old one is open: a game is
// never given another build's files mid-game. scripts/web writes the build's name and files in.
'use strict';

const BUILD = '@BUILD@';
const FILES = [@FILES@];
const CACHE = 'zk-page-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(['./', ...FILES])));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((name) => name.startsWith('zk-page-') && name !== CACHE).map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address may carry arguments (?arg=...): the page is the same file.
  const navigation = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: navigation }).then((kept) => kept || fetch(request))));
});
