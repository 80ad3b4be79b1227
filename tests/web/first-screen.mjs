// A new player's first screen over an emulated link, in Chromium with the
// cache off: when the first title frame came (the page's own figure, ms
// after navigation) and what was fetched before it, by the page's resource
// timing (bytes on the wire, headers included).
import { emulateLink } from "./network.mjs";

export async function firstScreen(browser, url, link, { timeoutMs = 120000 } = {}) {
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 1920, height: 1080 });
    await emulateLink(page, link);
    let timer;
    const firstFrame = new Promise((resolve, reject) => {
      page.on("console", (m) => {
        const found = /first frame (\d+) ms/.exec(m.text());
        if (found)
          resolve(Number(found[1]));
      });
      page.on("pageerror", (e) => reject(new Error(`page error before the first frame: ${e.message}`)));
      timer = setTimeout(() => reject(new Error(`no first frame from ${url} in ${timeoutMs / 1000} s`)), timeoutMs);
    });
    await page.goto(url, { waitUntil: "domcontentloaded" });
    const firstFrameMs = await firstFrame.finally(() => clearTimeout(timer));
    const files = await page.evaluate((before) =>
      [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")]
        .filter((e) => e.startTime <= before && e.transferSize > 0)
        .map((e) => ({ name: new URL(e.name).pathname.replace(/^\//, "") || "index.html", bytes: e.transferSize })),
      firstFrameMs);
    return { firstFrameMs, files, bytes: files.reduce((sum, f) => sum + f.bytes, 0) };
  } finally {
    await page.close();
  }
}
