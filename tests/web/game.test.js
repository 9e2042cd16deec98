// The game in headless Chromium, played as a person plays it on a phone:
// by touch and by keys, with reloads, a second tab, a level link opened in
// a fresh profile and the page offline. Every wait is on the page's own
// state (window.qfState, platform/web/PageState.h), never on a clock.
//   node game.test.js SITE_DIR [SHOTS_DIR]
'use strict';
const fs = require('fs');
const path = require('path');
const {start} = require('./serve.js');
const {launch} = require('./browser.js');

const kTimeout = 60000;
const kPhone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

let base = '';
let stepName = '';
function step(name) {
  stepName = name;
  console.log(`- ${name}`);
}
function check(ok, what) {
  if (!ok) throw new Error(`${stepName}: ${what}`);
}

let current = null;  // the page the steps play on, for the report of a failure
async function open(browser, query = '', viewport = kPhone) {
  const page = await browser.newPage();
  current = page;
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.setViewport(viewport);
  await page.goto(`${base}/index.html${query}`);
  return page;
}

const ready = page => page.waitForFunction('window.qfReady === true', {timeout: kTimeout, polling: 50});
const state = page => page.evaluate(() => window.qfState());

// Waits until `cond` (a function of the state, run in the page) holds.
let lastWait = '';
async function until(page, cond, arg) {
  lastWait = `${cond}`.replace(/\s+/g, ' ').slice(0, 200) + (arg === undefined ? '' : ` (${JSON.stringify(arg)})`);
  await page.waitForFunction(`(${cond})(window.qfState(), ${JSON.stringify(arg === undefined ? null : arg)})`,
                             {timeout: kTimeout, polling: 50});
  return state(page);
}

const reachable = (page, name) => until(page, (s, n) => s.ui[n] && s.ui[n].reachable === true, name);
// Waits for the scene, closing the ad card that may come first.
async function scene(page, name) {
  for (;;) {
    const s = await until(page, (st, n) => st.scene === n || (st.ui['HouseAdCard.closeBtn'] || {}).reachable === true,
                          name);
    if (s.scene === name && !s.ui['HouseAdCard.closeBtn']) return s;
    if (s.ui['HouseAdCard.closeBtn'] && s.ui['HouseAdCard.closeBtn'].reachable) {
      const o = await canvasOrigin(page);
      await page.touchscreen.tap(o.x + s.ui['HouseAdCard.closeBtn'].x, o.y + s.ui['HouseAdCard.closeBtn'].y);
      await until(page, st => st.ui['HouseAdCard.closeBtn'] === undefined);
      continue;
    }
    return s;
  }
}

async function canvasOrigin(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left, y: r.top};
  });
}

// A tap on a UI element once a person could press it; an ad card between
// levels (the game's own, closable after a few seconds) is closed first.
async function touch(page, name) {
  for (;;) {
    const s = await until(page, (st, n) => (st.ui[n] || {}).reachable === true ||
                                           (st.ui['HouseAdCard.closeBtn'] || {}).reachable === true, name);
    const o = await canvasOrigin(page);
    if (s.ui[name] && s.ui[name].reachable) {
      await page.touchscreen.tap(o.x + s.ui[name].x, o.y + s.ui[name].y);
      return;
    }
    const close = s.ui['HouseAdCard.closeBtn'];
    await page.touchscreen.tap(o.x + close.x, o.y + close.y);
    await until(page, st => st.ui['HouseAdCard.closeBtn'] === undefined);
  }
}

async function click(page, name) {
  const s = await reachable(page, name);
  const o = await canvasOrigin(page);
  await page.mouse.click(o.x + s.ui[name].x, o.y + s.ui[name].y);
}

async function cell(page, x, z) {
  const p = await page.evaluate((x, z) => window.qfCell(x, z), x, z);
  check(!p.error, `cell ${x},${z}: ${p.error}`);
  const o = await canvasOrigin(page);
  return {x: o.x + p.x, y: o.y + p.y};
}

async function tapCell(page, x, z) {
  const p = await cell(page, x, z);
  await page.touchscreen.tap(p.x, p.y);
}

const kSteps = {R: [1, 0], L: [-1, 0], U: [0, -1], D: [0, 1]};
// A swipe on the board, from the cell (x, z) a good way in that direction.
async function swipe(page, letter, from) {
  const p = await cell(page, from[0], from[1]);
  const [dx, dy] = kSteps[letter];
  await page.touchscreen.touchStart(p.x, p.y);
  for (let i = 1; i <= 4; i++) await page.touchscreen.touchMove(p.x + dx * 30 * i, p.y + dy * 30 * i);
  await page.touchscreen.touchEnd();
}

const kKeys = {R: 'ArrowRight', L: 'ArrowLeft', U: 'ArrowUp', D: 'ArrowDown'};
const moveText = s => (s.ui['GameManager.moveCountTxt'] || {}).text;

// Some direction can be pressed now (levels 1 and 2 offer only the way on).
const arrowsUsable = s => [0, 1, 2, 3].some(i => (s.ui[`Movement.buttons/${i}`] || {}).reachable === true);

// One move, then its slide played out: the counter paid, the arrows usable
// again (or the level decided: its result panel up).
async function move(page, letter, how, from) {
  const before = moveText(await until(page, `${arrowsUsable}`.replace(/^s =>/, 's =>')));
  if (how === 'touch') await swipe(page, letter, from);
  else await page.keyboard.press(kKeys[letter]);
  await until(page, `(s, b) => s.ui['GameManager.infoPanel'] !== undefined ||
    ((s.ui['GameManager.moveCountTxt'] || {}).text !== b && (${arrowsUsable})(s))`, before);
}

// An ad between levels (the game's own card) closes after a few seconds.
async function closeAnyAd(page) {
  const s = await state(page);
  if (!s.ui['HouseAdCard.closeBtn']) return;
  await touch(page, 'HouseAdCard.closeBtn');
  await until(page, st => st.ui['HouseAdCard.closeBtn'] === undefined);
}

async function shot(page, dir, name) {
  if (!dir) return;
  await page.screenshot({path: path.join(dir, name)});
}

async function main() {
  const [site, shots] = process.argv.slice(2);
  if (shots) fs.mkdirSync(shots, {recursive: true});
  let server = await start({root: site, mounts: {'/scenarios': path.join(__dirname, 'scripts')}});
  const port = server.address().port;
  base = `http://127.0.0.1:${port}`;
  const browser = await launch();
  let fresh = null;
  try {
    step('the menu comes up');
    let page = await open(browser);
    await ready(page);
    let s = await scene(page, '01Menu');
    check(s.prefs.Level === 1, `a new player starts at level 1, not ${s.prefs.Level}`);
    const hearts = s.prefs.Heart;
    await shot(page, shots, 'menu-390x844.png');

    step('rotated and resized, the picture follows (landscape, then a desktop window, then back)');
    // (Touch and the mobile flag stay as they are: changing them reloads the page.)
    for (const vp of [{...kPhone, width: 844, height: 390}, {...kPhone, width: 1280, height: 800, deviceScaleFactor: 1},
                      kPhone]) {
      await page.setViewport(vp);
      // Wide, the scene's parts stand side by side; tall, it is centred.
      s = await until(page, (st, v) => {
        const b = st.ui['Levels.startGameBtn'];
        const c = document.getElementById('canvas');
        return b && b.x > 0 && b.x < v.width && b.y > 0 && b.y < v.height &&
               c.width === Math.round(v.width * devicePixelRatio) &&
               (v.width > v.height || (Math.abs(b.x - v.width / 2) < 2 && b.y > v.height / 2));
      }, {width: vp.width, height: vp.height});
    }
    const sized = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return {w: c.width, h: c.height, css: c.getBoundingClientRect().width, scroll: document.scrollingElement.scrollHeight};
    });
    check(sized.w === 390 * 3 && sized.h === 844 * 3, `the canvas draws ${sized.w} x ${sized.h} pixels, not at the phone's ratio`);
    check(sized.scroll <= 844, 'the page scrolls');

    step('"More games" opens the store page from inside the press (no pop-up blocker stops it)');
    const opened = browser.waitForTarget(t => t.url().startsWith('https://quillfen.example/'), {timeout: kTimeout});
    await touch(page, 'MenuManager.GoApp');
    const store = await opened;
    const storePage = await store.page();
    if (storePage) await storePage.close();

    step('level 1 won by touch (PLAY, then swipes right and up)');
    await touch(page, 'Levels.startGameBtn');
    await scene(page, '02Game');
    await shot(page, shots, 'level-390x844.png');
    await move(page, 'R', 'touch', [1, 1]);
    await move(page, 'U', 'touch', [1, 1]);
    s = await until(page, st => st.prefs.Level === 2);

    step('level 2 won by keys (Enter for NEXT, then Up and Left)');
    await until(page, st => st.ui['GameManager.infoPanel/0/4'] !== undefined);
    await closeAnyAd(page);
    await reachable(page, 'GameManager.infoPanel/0/4');
    await page.keyboard.press('Enter');
    await until(page, `st => st.scene === '02Game' && st.ui['GameManager.infoPanel'] === undefined &&
                            (${arrowsUsable})(st)`);
    await move(page, 'U', 'keys');
    await move(page, 'L', 'keys');
    s = await until(page, st => st.prefs.Level === 3);

    step('a reload keeps the progress');
    await page.reload();
    await ready(page);
    s = await scene(page, '01Menu');
    check(s.prefs.Level === 3, `level ${s.prefs.Level} after the reload, not 3`);

    step('a level lost costs a heart (level 3, its moves spent to and fro)');
    await touch(page, 'Levels.startGameBtn');
    await scene(page, '02Game');
    for (let i = 0; i < 40; i++) {
      s = await state(page);
      if (s.ui['GameManager.infoPanel']) break;
      await move(page, i % 2 ? 'R' : 'L', 'keys');
    }
    s = await until(page, (st, h) => st.prefs.Heart === h - 1, hearts);

    step("the browser's back and Escape act as the game's back");
    await until(page, st => st.ui['GameManager.infoPanel/5/0'] !== undefined);
    await closeAnyAd(page);
    await touch(page, 'GameManager.infoPanel/5/0');
    await scene(page, '01Menu');
    await touch(page, 'Levels.startGameBtn');
    await scene(page, '02Game');
    await page.goBack();
    await scene(page, '01Menu');
    await touch(page, 'Levels.startGameBtn');
    await scene(page, '02Game');
    await page.keyboard.press('Escape');
    s = await scene(page, '01Menu');
    check(s.prefs.Heart === hearts - 1, 'leaving before the first move is free');
    await page.close();

    step('100 diamonds (set through the driver on the page\'s own storage, &keep=1)');
    page = await open(browser, '?script=/scenarios/diamonds.qfs&keep=1');
    await page.waitForFunction('window.qfDriver && window.qfDriver.done', {timeout: kTimeout});
    check((await page.evaluate(() => window.qfDriver.exitCode)) === 0, 'the driver script failed');
    await page.close();

    step('the editor opens from the menu');
    page = await open(browser);
    await ready(page);
    s = await scene(page, '01Menu');
    check(s.prefs.Diamond >= 100, `${s.prefs.Diamond} diamonds`);
    await touch(page, 'MenuManager.createBtn');
    await scene(page, '03Create');

    step('a level built by taps: a door top right, the figure bottom left');
    await touch(page, 'CreateLevel.buttons/0');
    await tapCell(page, 3, 3);
    await tapCell(page, 0, 0);
    await shot(page, shots, 'editor-390x844.png');

    step('tested and won (right, up), then saved');
    await touch(page, 'CreateLevel.TestGame');
    await scene(page, '04Test');
    await move(page, 'R', 'keys');
    await move(page, 'U', 'keys');
    await until(page, st => st.ui['GameManager.SaveCreateLevel'] !== undefined);
    await closeAnyAd(page);
    await touch(page, 'GameManager.SaveCreateLevel');
    await scene(page, '03Create');

    step('shared: the clipboard holds the level, the note says so');
    await touch(page, 'Share.shareButton');
    s = await until(page, st => st.ui['Share.noteTxt'] && st.ui['Share.noteTxt'].text === 'Copied 1 level');
    const shared = await page.evaluate(() => window.Module.qfShared);
    check(/^RU#\d+#4#4#P\|0,0#D\|3,3#\n$/.test(shared), `shared ${JSON.stringify(shared)}`);
    const link = await page.evaluate(t => window.qfLevelLink(t), shared);

    step('the import box takes a paste');
    await touch(page, 'CreateLevel.SharingDataLoadPanel');
    await touch(page, 'CreateLevel.sharingDataLoadinputField');
    // A phone has no keys to paste with: the page offers its own button.
    await page.waitForFunction(() => !document.getElementById('paste').hidden, {timeout: kTimeout});
    await page.evaluate(text => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true}));
    }, shared);
    await until(page, (st, t) => (st.ui['CreateLevel.sharingDataLoadinputField'] || {}).text === t, shared);
    await touch(page, 'CreateLevel.importClose');
    await until(page, st => st.ui['CreateLevel.sharingDataLoadinputField'] === undefined);
    await page.waitForFunction(() => document.getElementById('paste').hidden, {timeout: kTimeout});

    step('a second tab is refused while the first is open');
    const second = await open(browser);
    await second.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: kTimeout});
    const note = await second.evaluate(() => document.getElementById('notice').textContent);
    check(/another tab/.test(note), `the second tab says ${JSON.stringify(note)}`);
    check(!(await second.evaluate(() => window.qfReady === true)), 'the second tab started the game');
    await second.close();

    step('offline after the first load (server stopped, page reloaded)');
    // The worker has cached the page once it is active; a reload puts it in charge.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.reload();
    await ready(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: kTimeout});
    const closed = new Promise(resolve => server.close(resolve));
    server.closeAllConnections();
    await closed;
    await page.reload();
    await ready(page);
    s = await scene(page, '01Menu');
    check(s.prefs.Diamond >= 100, 'offline, the progress is still there');
    await page.close();
    server = await start({root: site, port, mounts: {'/scenarios': path.join(__dirname, 'scripts')}});

    step('the level link in a fresh profile fills the import box and adds nothing by itself');
    fresh = await launch();
    const other = await fresh.newPage();
    other.errors = [];
    await other.setViewport(kPhone);
    await other.goto(link);
    await ready(other);
    s = await until(other, st => st.ui['CreateLevel.sharingDataLoadinputField'] !== undefined &&
                                 st.ui['CreateLevel.sharingDataLoadinputField'].text !== '');
    check(s.ui['CreateLevel.sharingDataLoadinputField'].text === shared, 'the box holds the shared text');
    check(!(await other.evaluate(() => location.hash)), 'the address keeps no levels');
    await touch(other, 'CreateLevel.SaveSharingDataLoad');
    s = await until(other, st => st.ui['CreateLevel.infoSharingDataLoadTxt'] &&
                                 st.ui['CreateLevel.infoSharingDataLoadTxt'].text === '1 level added');
    for (const p of [page, second, other]) check(p.errors.length === 0, `page errors: ${p.errors.join('; ')}`);
    console.log('browser test: all steps passed');
  } catch (e) {
    // What the page showed when a step failed, for whoever reads the log.
    if (current && !current.isClosed()) {
      const seen = await current.evaluate(() => window.qfState ? window.qfState() : null).catch(() => null);
      if (seen) console.log(`  scene ${seen.scene}, prefs ${JSON.stringify(seen.prefs)}, shown: ${JSON.stringify(seen.ui)}`);
      if (shots) await current.screenshot({path: path.join(shots, 'failure.png')}).catch(() => {});
    }
    throw e;
  } finally {
    if (fresh) await fresh.close();
    await browser.close();
    server.close();
  }
}

main().catch(e => {
  console.error(`browser test FAILED: ${e.message}\n  waiting for: ${lastWait}`);
  process.exit(1);
});
