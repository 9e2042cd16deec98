// Debian's Chromium through puppeteer-core, headless, on a fresh profile:
// nothing downloaded, nothing phoned home.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kChromium = process.env.QF_CHROMIUM || '/usr/bin/chromium';

async function launch(profile) {
  const dir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'qf-chromium-'));
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                '--no-default-browser-check', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
                `--user-data-dir=${dir}`];
  // Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: kChromium, headless: true, args, userDataDir: dir,
                                          protocolTimeout: 300000});
  browser.profileDir = dir;
  return browser;
}

module.exports = {launch};
