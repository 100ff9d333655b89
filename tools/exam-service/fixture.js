#!/usr/bin/env node
// Starts or stops the exam service as a background process for CTest.
//
//   node fixture.js start DIR   starts it on 127.0.0.1 with a free port and
//                               returns once DIR/service.json names the port
//   node fixture.js stop DIR    stops the process named in DIR/service.json
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const [command, dir] = process.argv.slice(2);
if (!dir || !['start', 'stop'].includes(command)) {
  console.error('usage: fixture.js start|stop DIR');
  process.exit(2);
}
const infoFile = path.join(dir, 'service.json');

function stop() {
  let info;
  try { info = JSON.parse(fs.readFileSync(infoFile, 'utf8')); } catch { return; }
  try { process.kill(info.pid, 'SIGTERM'); } catch { /* already gone */ }
  fs.rmSync(infoFile, { force: true });
}

if (command === 'stop') {
  stop();
  process.exit(0);
}

stop();
fs.mkdirSync(dir, { recursive: true });
const out = fs.openSync(path.join(dir, 'service.log'), 'a');
const child = spawn(process.execPath,
  [path.join(__dirname, 'server.js'), '--host', '127.0.0.1', '--port', '0', '--port-file', infoFile],
  { detached: true, stdio: ['ignore', out, out, 'ipc'] });
const giveUp = setTimeout(() => {
  console.error('exam-service did not start; see ' + path.join(dir, 'service.log'));
  child.kill();
  process.exit(1);
}, 15000);
child.on('message', info => {
  clearTimeout(giveUp);
  console.log(`exam-service on ${info.baseUrl} (pid ${info.pid})`);
  child.disconnect();
  child.unref();
  process.exit(0);
});
child.on('exit', code => {
  clearTimeout(giveUp);
  console.error(`exam-service exited with ${code}; see ${path.join(dir, 'service.log')}`);
  process.exit(1);
});
