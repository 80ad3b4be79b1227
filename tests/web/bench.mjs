// The browser benchmark, in Debian's headless Chromium: the page's own
// figures from its console.
// - first screen over slow links (tests/web/first-screen.mjs's goals:
//   10 Mbit/s and 100 ms round trip from a server that does not compress
//   and from one that gzips, 1.6 Mbit/s and 300 ms from one that gzips),
//   with the cache off, as a new player's first visit finds it: the first
//   title frame's time after navigation, the first paint, and the bytes
//   fetched before the frame (median of --links runs each);
// - first frame: from page load to the game's first title frame (median of
//   --loads runs, each in a fresh tab);
// - the heaviest play frame at the game's pace (build-web/bench): the rate
//   of game frames over 600 of them, beside the rate of frames the browser
//   painted, and the work per frame (median, 99th percentile, worst), after
//   600 frames of warm-up; on the drawing path the page chooses (with the
//   probe's timings of both, where it timed them), and with ?render=gpu on
//   WebGL for comparison (one window).
//
//   node tests/web/bench.mjs [--links N] [--loads N] [--windows N] [--no-gpu]
//                            [--first-screen-only] [--build DIR]
//
// --build: the browser build's folder (build-web), e.g. another clone's to
// compare with.
import path from "node:path";
import os from "node:os";

import { startBrowser, serveFolder } from "./browser.mjs";
import { FirstScreenGoals, medianFirstScreen } from "./first-screen.mjs";
import { flag, option, repo } from "./options.mjs";

const build = path.resolve(option("--build", path.join(repo, "build-web")));
const links = Number(option("--links", 3));
const loads = Number(option("--loads", 5));
const firstScreenOnly = flag("--first-screen-only");
const windows = Number(option("--windows", 3));
const withGpu = !flag("--no-gpu");

// Opens `url` and collects console lines matching `pattern` until `count`
// of them came.
async function consoleLines(browser, url, pattern, count, timeout) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1920, height: 1080 });
  // Every load a first visit: past the service worker an earlier load
  // registered.
  const session = await page.createCDPSession();
  await session.send("Network.enable");
  await session.send("Network.setBypassServiceWorker", { bypass: true });
  const lines = [];
  let done;
  const finished = new Promise((resolve) => (done = resolve));
  page.on("console", (m) => {
    if (pattern.test(m.text())) {
      lines.push(m.text());
      if (lines.length === count)
        done();
    }
  });
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no figures from ${url} in ${timeout / 1000} s`)), timeout);
  });
  try {
    await page.goto(url);
    await Promise.race([finished, late]);
  } finally {
    clearTimeout(timer);
    await page.close();
  }
  return lines;
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

const game = await serveFolder(path.join(build, "dist"));
const gzipping = await serveFolder(path.join(build, "dist"), { gzip: true });
const bench = await serveFolder(path.join(build, "bench"));
const browser = await startBrowser();
try {
  console.log(`machine: ${os.cpus().length} x ${os.cpus()[0].model}, load average ${os.loadavg()[0].toFixed(1)}`);
  const kb = (bytes) => `${(bytes / 1e3).toFixed(0)} kB`;
  for (const goal of FirstScreenGoals) {
    const run = await medianFirstScreen(browser, `${(goal.gzip ? gzipping : game).url}/`, goal.link, links);
    console.log(`first screen at ${goal.link.name}, ${goal.gzip ? "gzip" : "no compression"}: first title frame` +
                ` ${run.firstFrameMs} ms after navigation (median of ${links}: ${run.times.join(", ")} ms; goal ${goal.ms} ms),` +
                ` first paint ${run.firstPaintMs.toFixed(0)} ms, page in at ${run.pageMs.toFixed(0)} ms,` +
                ` ${kb(run.bytes)} fetched before the first frame:`);
    console.log("  " + run.files.map((f) => `${f.name} ${kb(f.bytes)}`).join(", "));
  }
  if (!firstScreenOnly)
    await playFigures();
  console.log(`load average ${os.loadavg()[0].toFixed(1)}`);
} finally {
  await browser.close();
  game.close();
  gzipping.close();
  bench.close();
}

async function playFigures() {
  const firsts = [], loaded = [];
  for (let i = 0; i < loads; i++) {
    const [line] = await consoleLines(browser, `${game.url}/`, /first frame/, 1, 60000);
    firsts.push(Number(/first frame (\d+) ms/.exec(line)[1]));
    loaded.push(Number(/started at (\d+) ms/.exec(line)[1]));
  }
  console.log(`first title frame after page load: median ${median(firsts)} ms of ${loads} (${firsts.join(", ")} ms);` +
              ` the game started (its code in) at median ${median(loaded)} ms`);
  // WebGL on SwiftShader is slow: one window of it, warm-up included.
  for (const [render, warmUp, timed] of [["", 1, windows], ["gpu", 0, 1]].filter(([render]) => !render || withGpu)) {
    const lines = await consoleLines(browser, `${bench.url}/?stats${render ? "&render=" + render : ""}`,
                                     /first frame|600 frames/, 1 + warmUp + timed, 900000);
    console.log(`heaviest play frame, drawn by ${/ms after page load \((.*); the game started/.exec(lines[0])[1]}` +
                `${/; a frame took/.test(lines[0]) ? " (" + /; (a frame took .*)$/.exec(lines[0])[1] + ")" : ""}:`);
    for (const line of lines.slice(1 + warmUp))
      console.log("  " + line.replace(/^lanewarden: /, ""));
  }
}
