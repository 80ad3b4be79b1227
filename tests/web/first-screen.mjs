// A new player's first screen over an emulated link, in Chromium with an
// empty cache (cleared, not switched off: a page that asks for a file twice
// gets it once, as a real first visit does): when the first title frame
// came and when the game started (the page's own figures, ms after
// navigation), when the page first painted anything (its loading bar) and
// when the title's pictures were all in, and what was fetched before the
// first frame, by the page's resource timing (bytes on the wire, headers
// included).
import { emulateLink, SlowerLink, SlowLink } from "./network.mjs";

// The first title frame's goals, ms after navigation, from a server that
// does not compress and from one that gzips; and the limit the browser
// suite holds the build to (tests/web/loading.mjs) until it meets them:
// the median on two cores beside a -j2 build (1.91, 1.23 and 5.60 s) with
// room, which the build before this layout (2.15, 1.32 and 6.94 s on an
// idle machine) did not meet at the slow link, and which a first frame held
// up for the later files (2.6 MB more) misses by far. The bytes have a
// budget of their own there, which does not depend on the machine's load.
export const FirstScreenGoals = [
  { link: SlowLink, gzip: false, ms: 1600, limitMs: 2300 },
  { link: SlowLink, gzip: true, ms: 1000, limitMs: 1450 },
  { link: SlowerLink, gzip: true, ms: 5000, limitMs: 6300 },
];

export async function firstScreen(browser, url, link, { timeoutMs = 120000 } = {}) {
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 1920, height: 1080 });
    const session = await emulateLink(page, link, { cache: true });
    await session.send("Network.clearBrowserCache");
    let timer, startedMs = NaN;
    const firstFrame = new Promise((resolve, reject) => {
      page.on("console", (m) => {
        const found = /first frame (\d+) ms/.exec(m.text());
        if (found) {
          startedMs = Number((/started at (\d+) ms/.exec(m.text()) || [])[1]);
          resolve(Number(found[1]));
        }
      });
      page.on("pageerror", (e) => reject(new Error(`page error before the first frame: ${e.message}`)));
      timer = setTimeout(() => reject(new Error(`no first frame from ${url} in ${timeoutMs / 1000} s`)), timeoutMs);
    });
    await page.goto(url, { waitUntil: "domcontentloaded" });
    const firstFrameMs = await firstFrame.finally(() => clearTimeout(timer));
    const { files, firstPaintMs, pageMs, titleMs } = await page.evaluate((before) => {
      const navigation = performance.getEntriesByType("navigation")[0];
      const paint = performance.getEntriesByName("first-contentful-paint")[0];
      const title = performance.getEntriesByType("resource").find((e) => /\/lanewarden-title[^/]*\.data$/.test(e.name));
      return {
        titleMs: title ? title.responseEnd : NaN,
        files: [navigation, ...performance.getEntriesByType("resource")]
          .filter((e) => e.startTime <= before && e.transferSize > 0)
          .map((e) => ({ name: new URL(e.name).pathname.replace(/^\//, "") || "index.html", bytes: e.transferSize })),
        firstPaintMs: paint ? paint.startTime : Infinity,
        pageMs: navigation.responseEnd,
      };
    }, firstFrameMs);
    return { firstFrameMs, startedMs, firstPaintMs, pageMs, titleMs, files,
             bytes: files.reduce((sum, f) => sum + f.bytes, 0) };
  } finally {
    await page.close();
  }
}

// `runs` first screens; the one of median first-frame time, with all the
// times beside it, and the least time from the page's own last byte to its
// first paint (a page that waits for another file to paint waits in every
// run; a busy machine holds up some).
export async function medianFirstScreen(browser, url, link, runs) {
  const all = [];
  for (let i = 0; i < runs; i++)
    all.push(await firstScreen(browser, url, link));
  const byTime = all.slice().sort((a, b) => a.firstFrameMs - b.firstFrameMs);
  return { ...byTime[Math.floor((runs - 1) / 2)], times: all.map((r) => r.firstFrameMs),
           paintLagMs: Math.min(...all.map((r) => r.firstPaintMs - r.pageMs)) };
}
