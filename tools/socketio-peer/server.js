'use strict';
// Test peer for the Socket.IO client library: the official socket.io server,
// plus a small HTTP control API on a separate port.
//
// Each test creates its own Socket.IO server instance (own port, own
// heartbeat settings, own log), so tests running in parallel never disturb
// each other, and a restart of one instance only affects the test that asked.
//
//   node server.js --port-file FILE [--max-lifetime-s N]
//
// The control port is written to FILE once listening. Control API (JSON):
//   POST   /servers                 {pingInterval?, pingTimeout?, namespace?, record?} -> {id, port}
//                                    (record: false keeps no log, for benchmarks)
//   GET    /servers/:id/log         -> {handshakes, frames, events, acks, disconnects, connections, pongs}
//   POST   /servers/:id/config      {rejectAuth?: string|null}
//   POST   /servers/:id/emit        {event, args: [...], ack?: bool}
//   POST   /servers/:id/kick        server-side disconnect of every socket
//   POST   /servers/:id/silence     stop pinging (heartbeat loss) on every socket
//   POST   /servers/:id/raw         {text?: [string], binary?: [base64], textBytes?: [base64]}
//                                    raw WebSocket frames
//   POST   /servers/:id/restart     {downMs?} close, then listen again on the same port
//   DELETE /servers/:id
const http = require('http');
const fs = require('fs');
const { Server } = require('socket.io');

const args = process.argv.slice(2);
const argValue = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
};
const portFile = argValue('--port-file');
const maxLifetimeS = Number(argValue('--max-lifetime-s') || 1800);

const instances = new Map();
let nextId = 1;

function newLog() {
  return { handshakes: [], frames: [], events: [], acks: [], disconnects: [], connections: 0, pongs: 0 };
}

function attachIo(inst) {
  const httpServer = http.createServer();
  const io = new Server(httpServer, {
    transports: ['websocket'],
    pingInterval: inst.opts.pingInterval,
    pingTimeout: inst.opts.pingTimeout,
  });
  const nsp = io.of(inst.opts.namespace);
  nsp.use((socket, next) => {
    const hs = socket.handshake;
    inst.log.handshakes.push({
      // JSON.parse keeps the insertion order of text keys, so this shows
      // the order the client wrote.
      auth: JSON.stringify(hs.auth),
      authKeys: Object.keys(hs.auth || {}),
      query: hs.query,
      headers: hs.headers,
    });
    if (inst.config.rejectAuth) {
      const err = new Error(inst.config.rejectAuth);
      err.data = { reason: 'rejected' };
      return next(err);
    }
    next();
  });
  nsp.on('connection', (socket) => {
    inst.log.connections += 1;
    if (!inst.opts.record) {
      socket.on('echo', (...eventArgs) => socket.emit('echo', ...eventArgs));
      return;
    }
    socket.conn.on('packet', (packet) => {
      if (packet.type === 'message' && typeof packet.data === 'string') {
        inst.log.frames.push(packet.data);
      }
      // Each answered heartbeat of the client.
      if (packet.type === 'pong') inst.log.pongs += 1;
    });
    socket.on('disconnect', (reason) => inst.log.disconnects.push(reason));
    socket.onAny((event, ...eventArgs) => {
      const cb = typeof eventArgs[eventArgs.length - 1] === 'function' ? eventArgs.pop() : null;
      inst.log.events.push({ event, args: JSON.stringify(eventArgs), ack: cb !== null });
      if (event === 'echo') socket.emit('echo', ...eventArgs);
      if (cb) cb('ack', ...eventArgs);
    });
  });
  inst.httpServer = httpServer;
  inst.io = io;
  inst.nsp = nsp;
}

function listen(inst, port) {
  return new Promise((resolve, reject) => {
    inst.httpServer.once('error', reject);
    inst.httpServer.listen(port, '127.0.0.1', () => resolve(inst.httpServer.address().port));
  });
}

async function createInstance(body) {
  const inst = {
    id: String(nextId++),
    opts: {
      pingInterval: body.pingInterval || 25000,
      pingTimeout: body.pingTimeout || 20000,
      namespace: body.namespace || '/test',
      record: body.record !== false,
    },
    config: { rejectAuth: null },
    log: newLog(),
  };
  attachIo(inst);
  inst.port = await listen(inst, 0);
  instances.set(inst.id, inst);
  return inst;
}

function closeIo(inst) {
  return new Promise((resolve) => {
    // Closing drops every WebSocket without a Socket.IO disconnect packet,
    // as a crashed or restarted server would.
    inst.io.close(() => resolve());
  });
}

function sockets(inst) {
  return [...inst.nsp.sockets.values()];
}

const routes = {
  async 'POST /servers'(inst, body) {
    const created = await createInstance(body);
    return { id: created.id, port: created.port };
  },
  'GET log'(inst) {
    return inst.log;
  },
  'POST config'(inst, body) {
    Object.assign(inst.config, body);
    return {};
  },
  'POST emit'(inst, body) {
    for (const socket of sockets(inst)) {
      if (body.ack) {
        socket.emit(body.event, ...(body.args || []), (...reply) => {
          inst.log.acks.push(JSON.stringify(reply));
        });
      } else {
        socket.emit(body.event, ...(body.args || []));
      }
    }
    return { sockets: sockets(inst).length };
  },
  'POST kick'(inst) {
    for (const socket of sockets(inst)) socket.disconnect(true);
    return {};
  },
  'POST silence'(inst) {
    for (const socket of sockets(inst)) {
      const conn = socket.conn;
      conn.schedulePing = () => {};
      clearTimeout(conn.pingIntervalTimer);
      clearTimeout(conn.pingTimeoutTimer);
    }
    return {};
  },
  'POST raw'(inst, body) {
    let written = 0;
    for (const socket of sockets(inst)) {
      const ws = socket.conn.transport && socket.conn.transport.socket;
      if (!ws || typeof ws.send !== 'function') continue;
      for (const text of body.text || []) ws.send(text);
      for (const b64 of body.binary || []) ws.send(Buffer.from(b64, 'base64'), { binary: true });
      // Text frames of arbitrary bytes, such as invalid UTF-8.
      for (const b64 of body.textBytes || []) ws.send(Buffer.from(b64, 'base64'), { binary: false });
      written += 1;
    }
    return { sockets: written };
  },
  async 'POST restart'(inst, body) {
    await closeIo(inst);
    await new Promise((r) => setTimeout(r, body.downMs || 0));
    attachIo(inst);
    await listen(inst, inst.port);
    return { port: inst.port };
  },
  async 'DELETE'(inst) {
    await closeIo(inst);
    instances.delete(inst.id);
    return {};
  },
};

function readBody(req) {
  return new Promise((resolve) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const text = Buffer.concat(chunks).toString('utf8');
      try {
        resolve(text ? JSON.parse(text) : {});
      } catch {
        resolve({});
      }
    });
  });
}

const control = http.createServer(async (req, res) => {
  const reply = (status, obj) => {
    const text = JSON.stringify(obj);
    res.writeHead(status, { 'content-type': 'application/json; charset=utf-8' });
    res.end(text);
  };
  try {
    const body = await readBody(req);
    const parts = req.url.split('/').filter(Boolean);
    if (req.method === 'POST' && parts.length === 1 && parts[0] === 'servers') {
      return reply(200, await routes['POST /servers'](null, body));
    }
    if (parts[0] !== 'servers' || !instances.has(parts[1])) return reply(404, { error: 'no such server' });
    const inst = instances.get(parts[1]);
    const key = parts.length === 2 ? req.method : `${req.method} ${parts[2]}`;
    const route = routes[key];
    if (!route) return reply(404, { error: 'no such route' });
    return reply(200, await route(inst, body));
  } catch (e) {
    return reply(500, { error: String(e && e.message) });
  }
});

control.listen(0, '127.0.0.1', () => {
  const port = control.address().port;
  if (portFile) {
    const tmp = `${portFile}.tmp`;
    fs.writeFileSync(tmp, String(port));
    fs.renameSync(tmp, portFile);
  } else {
    console.log(`control port ${port}`);
  }
});

// A peer left behind by an interrupted test run ends by itself.
setTimeout(() => process.exit(0), maxLifetimeS * 1000).unref();
process.on('SIGTERM', () => process.exit(0));
process.on('SIGINT', () => process.exit(0));
