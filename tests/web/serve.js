// A small static server for the page: the site folder at /, and optional
// extra folders under their own prefixes (the scenario files at
// /scenarios/). Listens on 127.0.0.1 unless told otherwise; gzip when asked.
//   node serve.js SITE_DIR [--port N] [--host ADDR] [--mount /prefix=DIR ...]
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.qfs': 'text/plain; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
};

function start({root, port = 0, host = '127.0.0.1', mounts = {}}) {
  const roots = Object.entries(mounts).sort((a, b) => b[0].length - a[0].length);
  const server = http.createServer((req, res) => {
    let url;
    try { url = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { res.writeHead(400).end(); return; }
    let base = root, rel = url;
    for (const [prefix, dir] of roots) {
      if (url === prefix || url.startsWith(prefix + '/')) { base = dir; rel = url.slice(prefix.length); break; }
    }
    if (rel === '' || rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, '.' + rel);
    // Nothing outside the served folders.
    if (file !== path.resolve(base) && !file.startsWith(path.resolve(base) + path.sep)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found'); return; }
      const headers = {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache'};
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        body = zlib.gzipSync(body, {level: 6});
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise(resolve => server.listen(port, host, () => resolve(server)));
}

module.exports = {start};

if (require.main === module) {
  const argv = process.argv.slice(2);
  const opts = {root: argv[0], port: 8080, host: '127.0.0.1', mounts: {}};
  for (let i = 1; i < argv.length; i++) {
    if (argv[i] === '--port') opts.port = Number(argv[++i]);
    else if (argv[i] === '--host') opts.host = argv[++i];
    else if (argv[i] === '--mount') { const [p, d] = argv[++i].split('='); opts.mounts[p] = path.resolve(d); }
  }
  if (!opts.root) { console.error('usage: node serve.js SITE_DIR [--port N] [--host ADDR] [--mount /prefix=DIR]'); process.exit(2); }
  start(opts).then(server => {
    const a = server.address();
    console.log(`Quillfen is served at http://${a.address.includes(':') ? '[' + a.address + ']' : a.address}:${a.port}/`);
  });
}
