// After a first visit the page opens with no network: a service worker keeps its files.
// Browsers offer one only in a secure context (https, or http on 127.0.0.1 and localhost).
'use strict';

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch((error) => {
    console.warn('the page will not open without network: ' + error);
  });
}
