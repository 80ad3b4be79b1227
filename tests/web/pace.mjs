// What a player sees of the game's pace when the device cannot keep up:
// the benchmark's heaviest play frame (build-web/bench) on a phone
// (844 x 390 at 3 device pixels a CSS pixel, touch) in headless Chromium
// with its CPU slowed down 4 and 6 times (DevTools'
// Emulation.setCPUThrottlingRate), and the same page in Firefox ESR and
// WebKitGTK beside a bare page that only puts a frame's image on a canvas
// at each animation frame. Each window counts the browser's animation
// frames, the paints among them (animation frames in which a new game
// frame had reached the canvas), the game frames each paint shows and the
// game's work per frame. Chromium also plays it on a large screen (3840 x
// 2160) beside the bare page.
//
//   node tests/web/pace.mjs [--build DIR] [--engines LIST] [--measure]
//
// Checks, at 4x: each paint showing one game frame; at 6x: no paint
// showing three game frames or more, and no game frame left unpainted; in
// Firefox and WebKit, and at 3840 x 2160 in Chromium, the same two rules.
// The paint rates aimed at are said as goals met or missed (at 4x at least
// 55 a second; beside the bare page at least 0.9 of its paints in the same
// run), and each window also prints its paints against 1000 ms / the
// median work per frame: they hang on the machine's load. A
// window that misses is measured again (up to three times), since other
// work on the machine can take the CPU from the page for a while;
// --measure only prints (and adds the bare page's figures in Chromium).
import assert from "node:assert/strict";
import os from "node:os";
import path from "node:path";

import { serveFolder, servePage, startEngine } from "./browser.mjs";
import { flag, option, repo } from "./options.mjs";

const build = path.resolve(option("--build", path.join(repo, "build-web")));
const engines = option("--engines", "chromium,firefox,webkit").split(",");
const measureOnly = flag("--measure");
const Phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const WarmUp = 120;  // game frames before a window
const Window = 300;  // animation frames in a window
const Tries = 3;

// In the page: once the game has shown `warmUp` frames, `count` animation
// frames' figures. Each animation frame's callback sees how many game
// frames the game has shown since the last; the callbacks keep their order
// from frame to frame, so the counts fall into the right paints.
const measureGame = `(warmUp, count) => new Promise((done) => {
  const start = () => {
    if ((Module.framesShown || 0) < warmUp)
      return setTimeout(start, 20);
    const work = [];
    const onFrame = Module.onFrame;
    Module.onFrame = (ms) => { work.push(ms); onFrame(ms); };
    const perPaint = [];
    let seen = Module.framesShown, first = 0, frames = 0;
    requestAnimationFrame(function tick(time) {
      if (!first)
        first = time;
      else
        perPaint.push(Module.framesShown - seen);
      seen = Module.framesShown;
      if (++frames <= count)
        return requestAnimationFrame(tick);
      Module.onFrame = onFrame;
      work.sort((a, b) => a - b);
      done({ ms: time - first, perPaint, workMs: work[Math.floor(work.length / 2)] || 0 });
    });
  };
  start();
})`;

// A bare page: a 1920 x 1080 canvas scaled to the window as the game's,
// a new image put on it at each animation frame, and nothing else.
const BarePage = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden }
canvas { position: absolute; width: 100%; height: 100%; object-fit: contain }</style>
<canvas width="1920" height="1080"></canvas><script>
const context = document.querySelector("canvas").getContext("2d", { alpha: false });
const frame = new ImageData(1920, 1080);
let n = 0;
window.Module = { framesShown: 0 };
requestAnimationFrame(function paint() {
  frame.data[0] = n++ & 255;
  context.putImageData(frame, 0, 0);
  Module.framesShown = n;
  requestAnimationFrame(paint);
});
</script>`;

function summary(figures) {
  const paints = figures.perPaint.filter((n) => n > 0).length;
  const shown = figures.perPaint.reduce((a, b) => a + b, 0);
  const seconds = figures.ms / 1000;
  const most = Math.max(...figures.perPaint);
  const single = figures.perPaint.filter((n) => n === 1).length;
  return {
    paintsPerSecond: paints / seconds,
    gameFramesPerSecond: shown / seconds,
    animationFramesPerSecond: figures.perPaint.length / seconds,
    most,
    singleShare: paints ? single / paints : 0,
    workMs: figures.workMs,
    text: `${(paints / seconds).toFixed(1)} paints/s, ${(shown / seconds).toFixed(1)} game frames/s, ` +
          `${(figures.perPaint.length / seconds).toFixed(1)} animation frames/s; ` +
          `game frames a paint: ${[1, 2, 3, 4, 5].map((k) => `${k}: ${figures.perPaint.filter((n) => (k < 5 ? n === k : n >= k)).length}`).join(", ")}` +
          (figures.workMs ? `; work per frame median ${figures.workMs.toFixed(1)} ms` : ""),
  };
}

async function measure(page, url, viewport) {
  await page.goto(url, viewport);
  const figures = await page.evaluate(measureGame, WarmUp, Window);
  return summary(figures);
}

// The paint rates the policy aims at are said, met or missed, not
// asserted: they hang on the machine's load, where the checks below hold
// on any machine (one game frame a paint, none left unpainted).
function goal(text, met) {
  console.log(`  # goal ${met ? "met" : "MISSED"}: ${text}`);
}

// Measures until `check` passes or the tries are spent; the last failure
// is thrown.
async function tryWindows(what, run, check) {
  for (let i = 1; ; i++) {
    const s = await run();
    const share = s.workMs ? ` (${(s.paintsPerSecond / Math.min(60, 1000 / s.workMs)).toFixed(2)} of 1000 ms / work)` : "";
    console.log(`${what} (load ${os.loadavg()[0].toFixed(1)}): ${s.text}${share}`);
    try {
      if (!measureOnly)
        check(s);
      return s;
    } catch (error) {
      if (i === Tries)
        throw error;
    }
  }
}

const bench = await serveFolder(path.join(build, "bench"));
const bare = await servePage(BarePage);
let failed = false;
try {
  for (const name of engines) {
    const engine = await startEngine(name);
    try {
      console.log(`${engine.version}:`);
      if (name === "chromium")
        await chromium(engine);
      else
        await beside(engine);
    } catch (error) {
      failed = true;
      console.error(`FAIL ${name}: ${error.message}`);
    } finally {
      await engine.close();
    }
  }
} finally {
  bench.close();
  bare.close();
}
process.exit(failed ? 1 : 0);

async function chromium(engine) {
  // A large screen: 3840 x 2160 at one device pixel a CSS pixel.
  const page4k = await engine.newPage();
  try {
    const run = async () => {
      const bareFigures = await measure(page4k, `${bare.url}/`, { width: 3840, height: 2160 });
      console.log(`  bare page: ${bareFigures.text}`);
      const game = await measure(page4k, `${bench.url}/?stats`, { width: 3840, height: 2160 });
      game.bare = bareFigures;
      return game;
    };
    await tryWindows("3840 x 2160, heaviest frame", run, besideTheBarePage);
  } finally {
    await page4k.close();
  }
  for (const rate of [4, 6]) {
    const page = await engine.newPage();
    try {
      const session = await page.page.createCDPSession();
      await session.send("Emulation.setCPUThrottlingRate", { rate });
      await page.page.setViewport(Phone);
      const run = async () => {
        if (measureOnly) {
          await page.page.goto(`${bare.url}/`);
          console.log(`  bare page: ${summary(await page.evaluate(measureGame, WarmUp, Window)).text}`);
        }
        await page.page.goto(`${bench.url}/?stats`);
        return summary(await page.evaluate(measureGame, WarmUp, Window));
      };
      await tryWindows(`phone, CPU ${rate}x slower, heaviest frame`, run, (s) => {
        if (rate === 4) {
          goal(`${s.paintsPerSecond.toFixed(1)} paints a second at 4x, 55 or more`, s.paintsPerSecond >= 55);
          assert.equal(s.most, 1, `a paint at 4x showed ${s.most} game frames`);
        }
        if (rate === 6) {
          assert.ok(s.most < 3, `a paint at 6x showed ${s.most} game frames`);
          // Every game frame painted: the game slows down with the paints.
          assert.ok(s.gameFramesPerSecond <= s.paintsPerSecond * 1.01,
                    `${s.gameFramesPerSecond.toFixed(1)} game frames a second, more than the paints`);
        }
      });
    } finally {
      await page.close();
    }
  }
}

// At least 0.9 of the bare page's paints, every game frame painted, and
// none showing three or more.
function besideTheBarePage(s) {
  goal(`${s.paintsPerSecond.toFixed(1)} paints a second, 0.9 or more of the bare page's ` +
       `${s.bare.paintsPerSecond.toFixed(1)}`, s.paintsPerSecond >= 0.9 * s.bare.paintsPerSecond);
  assert.ok(s.most < 3, `a paint showed ${s.most} game frames`);
  assert.ok(s.gameFramesPerSecond <= s.paintsPerSecond * 1.01,
            `${s.gameFramesPerSecond.toFixed(1)} game frames a second, more than the paints`);
}

async function beside(engine) {
  const page = await engine.newPage();
  try {
    const run = async () => {
      const bareFigures = await measure(page, `${bare.url}/`, { width: 1920, height: 1080 });
      console.log(`  bare page: ${bareFigures.text}`);
      const game = await measure(page, `${bench.url}/?stats`, { width: 1920, height: 1080 });
      game.bare = bareFigures;
      return game;
    };
    await tryWindows("heaviest frame", run, besideTheBarePage);
  } finally {
    await page.close();
  }
}
