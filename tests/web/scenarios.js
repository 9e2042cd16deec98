// The scenario files through the browser build's driver and through the
// desktop's, side by side: the same exit status and the same JSON lines.
//   node scenarios.js QUILLFEN SITE_DIR SCENARIO_DIR FAMILY...
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {start} = require('./serve.js');
const {launch} = require('./browser.js');

function desktopRun(quillfen, file, extra) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'qf-scenario-'));
  const args = ['--headless', '--script', file, '--data-dir', data, ...extra];
  let out = '', code = 0;
  try {
    out = execFileSync(quillfen, args, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], timeout: 300000,
                                        env: {...process.env, SDL_AUDIODRIVER: 'dummy'}});
  } catch (e) {
    out = e.stdout || '';
    code = e.status;
  }
  fs.rmSync(data, {recursive: true, force: true});
  return {exitCode: code, lines: out.split('\n').filter(l => l !== '')};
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

async function main() {
  const [quillfen, site, scenarioDir, ...families] = process.argv.slice(2);
  const server = await start({root: site, mounts: {'/scenarios': path.resolve(scenarioDir)}});
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  let failed = 0, ran = 0;
  try {
    for (const family of families) {
      const dir = path.join(scenarioDir, family);
      for (const name of fs.readdirSync(dir).filter(n => n.endsWith('.qfs')).sort()) {
        const file = path.join(dir, name);
        const opts = optionsOf(file);
        const query = [`script=/scenarios/${family}/${name}`, ...opts.query];
        if (opts.levels) query.push(`levels=/scenarios/${family}/${path.basename(opts.levels)}`);
        const page = await browser.newPage();
        const errors = [];
        page.on('pageerror', e => errors.push(e.message));
        await page.goto(`${base}/index.html?${query.join('&')}`);
        await page.waitForFunction('window.qfDriver && window.qfDriver.done', {timeout: 300000, polling: 100});
        const web = await page.evaluate(() => window.qfDriver);
        await page.close();
        const desk = desktopRun(quillfen, file, opts.extra);
        ran++;
        const same = web.exitCode === desk.exitCode && web.lines.length === desk.lines.length &&
                     web.lines.every((l, i) => l === desk.lines[i]);
        if (same && errors.length === 0) {
          console.log(`ok    ${family}/${name} (exit ${web.exitCode}, ${web.lines.length} lines)`);
          continue;
        }
        failed++;
        console.log(`FAIL  ${family}/${name}: browser exit ${web.exitCode}, desktop exit ${desk.exitCode}`);
        for (const e of errors) console.log(`      page error: ${e}`);
        const n = Math.max(web.lines.length, desk.lines.length);
        for (let i = 0, shown = 0; i < n && shown < 3; i++) {
          if (web.lines[i] === desk.lines[i]) continue;
          shown++;
          console.log(`      line ${i + 1}\n        browser: ${(web.lines[i] || '(none)').slice(0, 400)}\n        desktop: ${(desk.lines[i] || '(none)').slice(0, 400)}`);
        }
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${ran - failed} of ${ran} scenarios give the desktop's lines in the browser`);
  process.exit(failed ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(1); });
