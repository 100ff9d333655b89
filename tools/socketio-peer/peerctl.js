'use strict';
// Starts and stops the test peer for CTest fixtures.
//   node peerctl.js start DIR   starts server.js detached, waits for DIR/port
//   node peerctl.js stop DIR    stops the peer whose pid is in DIR/pid
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const [command, dir] = process.argv.slice(2);
if (!dir) {
  console.error('usage: peerctl.js start|stop DIR');
  process.exit(2);
}
const portFile = path.join(dir, 'port');
const pidFile = path.join(dir, 'pid');

function stop() {
  if (!fs.existsSync(pidFile)) return;
  const pid = Number(fs.readFileSync(pidFile, 'utf8'));
  try {
    process.kill(pid, 'SIGTERM');
  } catch {
    // already gone
  }
  fs.rmSync(pidFile, { force: true });
  fs.rmSync(portFile, { force: true });
}

if (command === 'stop') {
  stop();
} else if (command === 'start') {
  fs.mkdirSync(dir, { recursive: true });
  stop();
  const out = fs.openSync(path.join(dir, 'peer.log'), 'w');
  const child = spawn(process.execPath, [path.join(__dirname, 'server.js'), '--port-file', portFile], {
    detached: true,
    stdio: ['ignore', out, out],
  });
  fs.writeFileSync(pidFile, String(child.pid));
  child.unref();
  const deadline = Date.now() + 20000;
  const wait = () => {
    if (fs.existsSync(portFile)) process.exit(0);
    if (Date.now() > deadline) {
      console.error('socketio peer did not start; see peer.log');
      process.exit(1);
    }
    setTimeout(wait, 50);
  };
  wait();
} else {
  console.error(`unknown command ${command}`);
  process.exit(2);
}
