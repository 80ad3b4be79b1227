// The network a player reaches the page over, emulated by Chromium's
// DevTools protocol for the benchmark and the offline tests: one home for
// the link the first-screen goals are measured on.
export const SlowLink = { name: "10 Mbit/s, 100 ms round trip", mbit: 10, rttMs: 100 };
// A slow phone connection (a weak 3G or a crowded 4G cell).
export const SlowerLink = { name: "1.6 Mbit/s, 300 ms round trip", mbit: 1.6, rttMs: 300 };

// Emulates `link` on a puppeteer page (Chromium only) with its cache off
// and past any service worker, as a first visit finds it; `link` null lifts
// the emulation. `worker` lets the page's service worker answer, as on a
// second visit. The page's emulation does not reach the worker's own
// fetches (tests/web/offline.mjs).
export async function emulateLink(page, link, { cache = false, worker = false } = {}) {
  const session = await page.createCDPSession();
  await session.send("Network.enable");
  await session.send("Network.setCacheDisabled", { cacheDisabled: !cache });
  await session.send("Network.setBypassServiceWorker", { bypass: !worker });
  await session.send("Network.emulateNetworkConditions", link
    ? { offline: false, latency: link.rttMs, downloadThroughput: link.mbit * 1e6 / 8, uploadThroughput: link.mbit * 1e6 / 8 }
    : { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  return session;
}

// Cuts the page off the network (or lets it back on).
export async function goOffline(session, offline = true) {
  await session.send("Network.emulateNetworkConditions",
    { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
}
