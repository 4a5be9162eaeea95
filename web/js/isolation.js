// Shared memory, which lets the page stop a run and follow its progress,
// needs a cross-origin isolated page. A server that sends the two headers
// itself (./run.sh --web does) needs nothing more; on any other static host
// this script, registered as the page's service worker, adds them to every
// response of the site, and the page loads once more to get them.

if (typeof window === 'undefined') {
  // The service worker.
  self.addEventListener('install', () => self.skipWaiting());
  self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
  self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.cache === 'only-if-cached' && request.mode !== 'same-origin') return;
    event.respondWith(
      fetch(request).then((response) => {
        if (response.status === 0) return response;
        const headers = new Headers(response.headers);
        headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
        headers.set('Cross-Origin-Opener-Policy', 'same-origin');
        return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
      }),
    );
  });
} else if (!window.crossOriginIsolated && window.isSecureContext && 'serviceWorker' in navigator) {
  const once = 'slotwise-isolation-reload';
  navigator.serviceWorker.register(document.currentScript.src).then((registration) => {
    if (sessionStorage.getItem(once)) return;  // reloaded already: the host keeps us out
    const reload = () => { sessionStorage.setItem(once, '1'); window.location.reload(); };
    if (registration.active && navigator.serviceWorker.controller === null) reload();
    else if (!registration.active) navigator.serviceWorker.addEventListener('controllerchange', reload);
  });
}
