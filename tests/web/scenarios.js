// The scenario files through the browser build's driver and through the
// desktop's, side by side: the same exit status and the same JSON lines.
//   node scenarios.js QUILLFEN SITE_DIR SCENARIO_DIR FAMILY...
'use strict';
const {execFile} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {start} = require('./serve.js');
const {launch} = require('./browser.js');

function desktopRun(quillfen, file, extra) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'qf-scenario-'));
  const args = ['--headless', '--script', file, '--data-dir', data, ...extra];
  return new Promise(resolve => {
    execFile(quillfen, args, {encoding: 'utf8', timeout: 300000, maxBuffer: 64 << 20,
                              env: {...process.env, SDL_AUDIODRIVER: 'dummy'}},
             (error, stdout) => {
               fs.rmSync(data, {recursive: true, force: true});
               const code = error ? (typeof error.code === 'number' ? error.code : 1) : 0;
               resolve({exitCode: code, lines: (stdout || '').split('\n').filter(l => l !== '')});
             });
  });
}

// A scenario's own options: NAME.levels beside it, NAME.args (--ads, --fps, --seed).
function optionsOf(file) {
  const extra = [], query = [];
  const levels = file.replace(/\.qfs$/, '.levels');
  if (fs.existsSync(levels)) extra.push('--levels', levels);
  const argsFile = file.replace(/\.qfs$/, '.args');
  if (fs.existsSync(argsFile)) {
    const words = fs.readFileSync(argsFile, 'utf8').trim().split(/\s+/);
    for (let i = 0; i + 1 < words.length; i += 2) {
      extra.push(words[i], words[i + 1]);
      query.push(`${words[i].replace(/^--/, '')}=${encodeURIComponent(words[i + 1])}`);
    }
  }
  return {extra, query, levels: fs.existsSync(levels) ? levels : null};
}

// One scenario in a browser context of its own (its own storage and its
// own one-tab lock, so scenarios run side by side) and on the desktop; the
// lines to print for it.
async function runOne(browser, base, quillfen, scenarioDir, family, name) {
  const file = path.join(scenarioDir, family, name);
  const opts = optionsOf(file);
  const query = [`script=/scenarios/${family}/${name}`, ...opts.query];
  if (opts.levels) query.push(`levels=/scenarios/${family}/${path.basename(opts.levels)}`);
  const desktop = desktopRun(quillfen, file, opts.extra);
  const context = await browser.createBrowserContext();
  const errors = [];
  let web;
  try {
    const page = await context.newPage();
    page.on('pageerror', e => errors.push(e.message));
    await page.goto(`${base}/index.html?${query.join('&')}`);
    await page.waitForFunction('window.qfDriver && window.qfDriver.done', {timeout: 300000, polling: 100});
    web = await page.evaluate(() => window.qfDriver);
  } finally {
    await context.close();
  }
  const desk = await desktop;
  const same = web.exitCode === desk.exitCode && web.lines.length === desk.lines.length &&
               web.lines.every((l, i) => l === desk.lines[i]);
  if (same && errors.length === 0)
    return {ok: true, report: [`ok    ${family}/${name} (exit ${web.exitCode}, ${web.lines.length} lines)`]};
  const report = [`FAIL  ${family}/${name}: browser exit ${web.exitCode}, desktop exit ${desk.exitCode}`];
  for (const e of errors) report.push(`      page error: ${e}`);
  const n = Math.max(web.lines.length, desk.lines.length);
  for (let i = 0, shown = 0; i < n && shown < 3; i++) {
    if (web.lines[i] === desk.lines[i]) continue;
    shown++;
    report.push(`      line ${i + 1}\n        browser: ${(web.lines[i] || '(none)').slice(0, 400)}\n` +
                `        desktop: ${(desk.lines[i] || '(none)').slice(0, 400)}`);
  }
  return {ok: false, report};
}

// How many scenarios run at once: QF_WEB_JOBS, else a third of the cores.
function jobs() {
  const asked = Number.parseInt(process.env.QF_WEB_JOBS || '', 10);
  if (asked > 0) return asked;
  return Math.max(1, Math.min(8, Math.floor(os.cpus().length / 3)));
}

async function main() {
  const [quillfen, site, scenarioDir, ...families] = process.argv.slice(2);
  const server = await start({root: site, mounts: {'/scenarios': path.resolve(scenarioDir)}});
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  const work = [];
  for (const family of families)
    for (const name of fs.readdirSync(path.join(scenarioDir, family)).filter(n => n.endsWith('.qfs')).sort())
      work.push({family, name});
  const results = new Array(work.length);
  let next = 0, printed = 0;
  // Results are printed in the files' order as soon as every one before is in.
  const flush = () => {
    for (; printed < results.length && results[printed]; printed++) results[printed].report.forEach(l => console.log(l));
  };
  const worker = async () => {
    for (let i; (i = next++) < work.length;) {
      try {
        results[i] = await runOne(browser, base, quillfen, scenarioDir, work[i].family, work[i].name);
      } catch (e) {
        results[i] = {ok: false, report: [`FAIL  ${work[i].family}/${work[i].name}: ${e.message}`]};
      }
      flush();
    }
  };
  try {
    await Promise.all(Array.from({length: Math.min(jobs(), work.length)}, worker));
  } finally {
    await browser.close();
    server.close();
  }
  const failed = results.filter(r => !r.ok).length;
  console.log(`${work.length - failed} of ${work.length} scenarios give the desktop's lines in the browser`);
  process.exit(failed ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(1); });
