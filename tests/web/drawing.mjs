// The way of drawing chosen by what frames really cost once play runs, in
// headless Chromium, with a way made slow on purpose (the page's
// ?slow-drawing=WAY:MS[,WAY:MS], which makes each frame drawn that way take
// MS longer). Headless Chromium's WebGL is SwiftShader, so the kit starts on
// the CPU by the renderer's name, without timing WebGL:
// - the heaviest frame (build-web/bench) with the CPU 40 ms slower and
//   WebGL 250 ms: a second of play on the CPU misses the game's frame, so
//   the kit tries WebGL, measures it slower still, moves back and keeps
//   the CPU for good, drawing its pictures as a page that never moved;
// - play from the title (build-web/dist) with the CPU 400 ms slower: the
//   kit moves to WebGL and keeps it, and play goes on there;
// - ?render=cpu with the CPU slowed: chosen by hand, it stays.
//
//   node tests/web/drawing.mjs [--build DIR]
import assert from "node:assert/strict";
import path from "node:path";

import { serveFolder, startBrowser } from "./browser.mjs";
import { option, repo } from "./options.mjs";
import { Image } from "./pictures.mjs";

const build = path.resolve(option("--build", path.join(repo, "build-web")));
const Patience = 120000;

// A page of the game with its console lines about the way of drawing.
async function open(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1920, height: 1080 });
  const session = await page.createCDPSession();
  await session.send("Network.enable");
  await session.send("Network.setBypassServiceWorker", { bypass: true });
  const lines = [];
  const waiters = [];
  page.on("console", (m) => {
    const text = m.text();
    if (/^lanewarden: drawing /.test(text)) {
      lines.push(text);
      console.log(`  ${text}`);
    }
    for (const w of waiters.splice(0))
      w();
  });
  page.on("pageerror", (e) => lines.push(`page error: ${e.message}`));
  page.drawingLines = lines;
  // Resolves once `count` lines about the way of drawing came.
  page.linesCame = async (count) => {
    const end = Date.now() + Patience;
    while (lines.length < count) {
      if (Date.now() > end)
        throw new Error(`${count} lines about the way of drawing expected, got: ${lines.join(" | ") || "none"}`);
      await new Promise((done) => {
        waiters.push(done);
        setTimeout(done, 500);
      });
    }
    return lines;
  };
  await page.goto(url);
  await page.waitForFunction(() => Module.framesShown > 0, { timeout: Patience });
  return page;
}

// The page's screenshot of the game, as an image.
async function shot(page) {
  return Image.fromPng(Buffer.from(await page.screenshot({ type: "png" })), 0, 0);
}

// The heaviest frame's bars at the top and bottom (titles, gauges, lives,
// weapon cards) are the same in every frame; the field's animations move,
// and the page's Fullscreen button comes and goes at the top right.
const Bars = [[0, 0, 1700, 140], [0, 890, 1920, 1080]];
function barsDiffer(a, b) {
  let differ = 0;
  for (const [left, top, right, bottom] of Bars)
    for (let y = top; y < bottom; y++)
      for (let x = left; x < right; x++) {
        const i = (y * a.width + x) * 4;
        if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2])
          differ++;
      }
  return differ;
}

// The heaviest frame as the CPU draws it in a page that never moves.
async function heaviestOnTheCpu(browser) {
  const page = await open(browser, `${bench.url}/?render=cpu`);
  try {
    await page.waitForFunction(() => Module.framesShown > 120, { timeout: Patience });
    return await shot(page);
  } finally {
    await page.close();
  }
}

const bench = await serveFolder(path.join(build, "bench"));
const game = await serveFolder(path.join(build, "dist"));
const browser = await startBrowser();
let failed = false;
const check = async (name, run) => {
  console.log(`${name}:`);
  try {
    await run();
    console.log("  ok");
  } catch (error) {
    failed = true;
    console.error(`FAIL ${name}: ${error.message}`);
  }
};
try {
  await check("the heaviest frame, the CPU made slow, WebGL slower still", async () => {
    const reference = await heaviestOnTheCpu(browser);
    const page = await open(browser, `${bench.url}/?slow-drawing=cpu:40,gpu:250`);
    try {
      assert.match(await page.evaluate(() => Module.lanewardenRenderer), /^software/);
      const [there, back] = await page.linesCame(2);
      assert.match(there, /^lanewarden: drawing moved to gpu: \d+\.\d ms a frame on cpu/);
      assert.match(back, /^lanewarden: drawing moved to cpu: \d+\.\d ms a frame on gpu/);
      const framesBack = await page.evaluate(() => Module.framesShown);
      await page.waitForFunction((n) => Module.framesShown > n + 70, { timeout: Patience }, framesBack);
      const after = await shot(page);
      const differ = barsDiffer(after, reference);
      assert.equal(differ, 0, `${differ} pixels of the pictures drawn after moving back differ from those of a page that never moved`);
      // Settled: more than a second of play later, no other move.
      assert.equal(page.drawingLines.length, 2, page.drawingLines.join(" | "));
    } finally {
      await page.close();
    }
  });

  await check("play, the CPU made much slower than WebGL", async () => {
    const page = await open(browser, `${game.url}/?slow-drawing=cpu:400`);
    try {
      await page.keyboard.press("Enter");
      const [moved] = await page.linesCame(1);
      assert.match(moved, /^lanewarden: drawing moved to gpu: \d+\.\d ms a frame on cpu/);
      const [, kept] = await page.linesCame(2);
      assert.match(kept, /^lanewarden: drawing kept on gpu: \d+\.\d ms a frame, against \d+\.\d ms on cpu/);
      // Play goes on, drawn through WebGL on the new canvas.
      const framesThen = await page.evaluate(() => Module.framesShown);
      await page.waitForFunction((n) => Module.framesShown > n + 10, { timeout: Patience }, framesThen);
      const context = await page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        // A canvas with a WebGL context gives no 2D one.
        return canvas === Module.canvas && canvas.getContext("2d") === null;
      });
      assert.ok(context, "the game's canvas is not the one WebGL draws on");
      assert.ok(!page.drawingLines.some((l) => /page error/.test(l)), page.drawingLines.join(" | "));
    } finally {
      await page.close();
    }
  });

  await check("chosen by hand, a slow way stays", async () => {
    const page = await open(browser, `${bench.url}/?render=cpu&slow-drawing=cpu:40`);
    try {
      await page.waitForFunction(() => Module.framesShown > 150, { timeout: Patience });
      assert.deepEqual(page.drawingLines, []);
    } finally {
      await page.close();
    }
  });
} finally {
  await browser.close();
  bench.close();
  game.close();
}
process.exit(failed ? 1 : 0);
