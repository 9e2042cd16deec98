// The page offline: everything it needs is kept in a cache named after this
// build, so a new build (a new name) replaces it at the next start.
'use strict';
const CACHE = 'quillfen-@QF_SITE_VERSION@';
const FILES = ['./', 'index.html', 'quillfen.js', 'quillfen.wasm', 'quillfen.data', 'manifest.webmanifest', 'icon.svg',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(c => c.addAll(FILES.map(f => new Request(f, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('quillfen-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the address's query and fragment
// aside); anything else, such as a scenario for the driver, from the network.
self.addEventListener('fetch', event => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === '') path = './';
  if (path === null || !FILES.includes(path)) return;
  event.respondWith(caches.open(CACHE).then(c => c.match(path === './' ? 'index.html' : path))
    .then(hit => hit || fetch(event.request)));
});
