// Measures the page in headless Chromium (figures, not tests):
//   - transfer size of the page, code and fonts, gzip-compressed as served
//   - navigation to the first frame of the menu against a blank page on the
//     same server (median of several cold runs)
//   - script time of the turns that draw while figures slide, at 1080 x 1920
//   - frames drawn while the menu stands idle
//   - the editor's solver line on the hardest 8 x 8 board, from the editor
//     opening to its answer, searched in slices between frames
//   - screenshots of the menu, a level and the editor at three sizes
//   node measure.js SITE_DIR [SHOTS_DIR] [RUNS]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {start} = require('./serve.js');
const {launch} = require('./browser.js');

const median = a => { const s = [...a].sort((x, y) => x - y); return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN; };
const pct = (a, p) => { const s = [...a].sort((x, y) => x - y); return s.length ? s[Math.min(s.length - 1, Math.floor(p * s.length))] : NaN; };
const sleep = ms => new Promise(r => setTimeout(r, ms));

// The slowest 8 x 8 board the stress runs met (69 moves), rows top first.
const kHardest = ['P..SS.SD', 'S...PS..', '..S.PSPS', 'PSSP.S.P', 'P.SPP.P.', 'PPPS..SP', 'S.PPSPS.', '.S.SSPPS'];
function record(rows, budget) {
  const h = rows.length, w = rows[0].length;
  let r = `#${budget}#${w}#${h}#`;
  for (let x = 0; x < w; x++) for (let z = 0; z < h; z++) {
    const c = rows[h - 1 - z][x];
    if (c !== '.') r += `${c}|${x},${z}#`;
  }
  return r;
}

async function main() {
  const [site, shots, runsArg] = process.argv.slice(2);
  const runs = Number(runsArg || 7);
  const scripts = fs.mkdtempSync('/tmp/qf-measure-');
  fs.writeFileSync(path.join(scripts, 'blank.html'), '<!doctype html><title>blank</title>');
  fs.writeFileSync(path.join(scripts, 'hardest.qfs'),
                   `launch 01Menu\npref set Diamond int 100\nfile set TestData.txt ${record(kHardest, 80)}\n`);
  const server = await start({root: site, mounts: {'/m': scripts}});
  const base = `http://127.0.0.1:${server.address().port}`;
  const report = {};

  // Transfer size, as the server sends it (gzip), and at gzip -9.
  let served = 0, best = 0;
  for (const f of fs.readdirSync(site)) {
    const body = fs.readFileSync(path.join(site, f));
    served += zlib.gzipSync(body, {level: 6}).length;
    best += zlib.gzipSync(body, {level: 9}).length;
  }
  report.transferBytesGzip6 = served;
  report.transferBytesGzip9 = best;

  // Navigation to the first menu frame, cold (a fresh profile each run), in
  // turns with a blank page from the same server.
  const game = [], blank = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launch();
    const page = await browser.newPage();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await page.goto(`${base}/m/blank.html`, {waitUntil: 'load'});
    blank.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    await page.goto(`${base}/index.html`);
    await page.waitForFunction('window.Module && window.Module.qfFirstFrame !== undefined', {timeout: 60000});
    game.push(await page.evaluate(() => window.Module.qfFirstFrame));
    await browser.close();
  }
  report.firstMenuFrameMs = {median: median(game), runs: game.map(Math.round)};
  report.blankPageLoadMs = {median: median(blank), runs: blank.map(Math.round)};

  const browser = await launch();
  try {
    // Idle menu, then slides at 1080 x 1920.
    let page = await browser.newPage();
    await page.setViewport({width: 1080, height: 1920, deviceScaleFactor: 1});
    await page.goto(`${base}/index.html`);
    await page.waitForFunction('window.qfReady === true', {timeout: 60000});
    // Past the start: the banner strip's ad arrives a second or two in and slides up.
    await sleep(4000);
    const before = await page.evaluate(() => window.qfFrames());
    await sleep(5000);
    report.framesDrawnIdleMenu5s = (await page.evaluate(() => window.qfFrames())) - before;

    const s = await page.evaluate(() => window.qfState());
    const play = s.ui['Levels.startGameBtn'];
    await page.mouse.click(play.x, play.y);
    await page.waitForFunction('window.qfState().scene === "02Game"', {timeout: 60000});
    await sleep(1000);
    await page.evaluate(() => window.qfTakeFrameTimes());
    // Level 1 has one way on: right, then up (the win's panel slides in too).
    await page.keyboard.press('ArrowRight');
    await sleep(700);
    await page.keyboard.press('ArrowUp');
    await sleep(700);
    const times = await page.evaluate(() => window.qfTakeFrameTimes());
    report.slidingFrameScriptMs = {median: median(times), p90: pct(times, 0.9), max: Math.max(...times), frames: times.length};
    await page.close();

    // The solver line on the hardest board, in the editor, between frames.
    page = await browser.newPage();
    await page.goto(`${base}/index.html?script=/m/hardest.qfs&keep=1`);
    await page.waitForFunction('window.qfDriver && window.qfDriver.done', {timeout: 60000});
    await page.close();
    page = await browser.newPage();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await page.goto(`${base}/index.html`);
    await page.waitForFunction('window.qfReady === true', {timeout: 60000});
    const menu = await page.evaluate(() => window.qfState());
    const create = menu.ui['MenuManager.createBtn'];
    await page.mouse.click(create.x, create.y);
    await page.waitForFunction('window.qfState().scene === "03Create"', {timeout: 60000, polling: 'raf'});
    const opened = await page.evaluate(() => performance.now());
    await page.waitForFunction(() => /Solvable|No solution|Too large/.test(
      (window.qfState().ui['CreateLevel.solvableText'] || {}).text || ''), {timeout: 60000, polling: 'raf'});
    const answered = await page.evaluate(() => performance.now());
    report.hardestBoardAnswerMs = Math.round(answered - opened);
    report.hardestBoardLabel = (await page.evaluate(() => window.qfState())).ui['CreateLevel.solvableText'].text;
    await page.close();

    // Screenshots: the menu, a level and the editor at three sizes.
    if (shots) {
      fs.mkdirSync(shots, {recursive: true});
      const sizes = [['390x844', {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}],
                     ['1080x1920', {width: 1080, height: 1920, deviceScaleFactor: 1, isMobile: true, hasTouch: true}],
                     ['1280x800', {width: 1280, height: 800, deviceScaleFactor: 1}]];
      for (const [name, viewport] of sizes) {
        page = await browser.newPage();
        await page.setViewport(viewport);
        await page.goto(`${base}/index.html`);
        await page.waitForFunction('window.qfReady === true', {timeout: 60000});
        await sleep(500);
        await page.screenshot({path: path.join(shots, `menu-${name}.png`)});
        let st = await page.evaluate(() => window.qfState());
        await page.mouse.click(st.ui['MenuManager.createBtn'].x, st.ui['MenuManager.createBtn'].y);
        await page.waitForFunction('window.qfState().scene === "03Create"', {timeout: 60000});
        await sleep(800);
        await page.screenshot({path: path.join(shots, `editor-${name}.png`)});
        st = await page.evaluate(() => window.qfState());
        await page.mouse.click(st.ui['CreateLevel.GoMenuScene'].x, st.ui['CreateLevel.GoMenuScene'].y);
        await page.waitForFunction('window.qfState().scene === "01Menu"', {timeout: 60000});
        await sleep(500);
        st = await page.evaluate(() => window.qfState());
        await page.mouse.click(st.ui['Levels.startGameBtn'].x, st.ui['Levels.startGameBtn'].y);
        await page.waitForFunction('window.qfState().scene === "02Game"', {timeout: 60000});
        await sleep(800);
        await page.screenshot({path: path.join(shots, `level-${name}.png`)});
        await page.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(JSON.stringify(report, null, 2));
}

main().catch(e => { console.error(e); process.exit(1); });
