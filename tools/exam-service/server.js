#!/usr/bin/env node
// Local stand-in for the exam service, for trying the client and for tests.
//
// REST lives under "/api/" (the default world) and under "/s/<id>/api/" (an
// isolated world per test, so that tests running in parallel never see each
// other's requests). Every request is recorded; scenarios replace or delay
// the answers of one route, or answer as a broken server would (faults.js).
// The admin path "/__admin/" answers loopback
// peers only.
//
//   node server.js [--host 127.0.0.1] [--port 0] [--port-file FILE] [--sign-ins FILE]
//
// --sign-ins keeps the default world's issued sign-ins (access and refresh
// tokens) in FILE, readable by its owner only, so that a client's stored
// sign-in still holds after the service restarts (scripts/run.sh).
'use strict';

const http = require('http');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { Server: SocketServer } = require('socket.io');
const exams = require('./exams');
const storage = require('./storage');
const environment = require('./environment');
const assistant = require('./assistant');
const users = require('./users');
const faults = require('./faults');
const tickets = require('./tickets');

// Request bodies up to this size are kept whole in the request log.
const MAX_LOGGED_BODY_BYTES = 8 * 1024 * 1024;
const DEMO_IDENTIFIER = '1234567890';

function parseArgs(argv) {
  const args = { host: '127.0.0.1', port: 0, portFile: null, signIns: null };
  for (let i = 0; i < argv.length; i++) {
    const next = () => argv[++i];
    switch (argv[i]) {
      case '--host': args.host = next(); break;
      case '--port': args.port = Number(next()); break;
      case '--port-file': args.portFile = next(); break;
      case '--sign-ins': args.signIns = next(); break;
      default: throw new Error(`unknown argument ${argv[i]}`);
    }
  }
  return args;
}

// --- one isolated world: users, codes, tokens, request log, scenarios -------

function seededUsers() {
  return new Map([
    [DEMO_IDENTIFIER, { id: 'u-demo', identifier: DEMO_IDENTIFIER, phone: '0912***4567', havePassword: false,
      firstName: 'کاربر', lastName: 'نمونه', role: 'user' }],
    ['2234567890', { id: 'u-password', identifier: '2234567890', phone: '0912***1111', havePassword: true,
      firstName: 'دارای', lastName: 'رمز', role: 'user' }],
    ['3234567890', { id: 'u-admin', identifier: '3234567890', phone: '0912***2222', havePassword: false,
      firstName: 'مراقب', lastName: 'آزمون', role: 'admin' }],
  ]);
}

class World {
  constructor(id, signInsFile = null) {
    this.id = id;
    this.signInsFile = signInsFile;
    this.reset();
    this.loadSignIns();
  }

  reset() {
    this.users = seededUsers();
    this.codes = new Map();         // identifier -> one-time code
    this.accessTokens = new Map();  // token -> identifier
    this.refreshTokens = new Map(); // token -> identifier
    this.log = [];
    this.scenarios = [];
    this.seq = 0;
    this.storage = storage.createState();
    this.exams = exams.createState();
    this.environment = null; // the proctoring session's state (environment.js)
    this.tickets = tickets.createState();
    this.assistant = null;   // the assistant chat's state (assistant.js)
    users.seed(this);
  }

  issueTokens(identifier) {
    const accessToken = 'at-' + crypto.randomBytes(16).toString('hex');
    const refreshToken = 'rt-' + crypto.randomBytes(16).toString('hex');
    this.accessTokens.set(accessToken, identifier);
    this.refreshTokens.set(refreshToken, identifier);
    this.saveSignIns();
    return { accessToken, refreshToken, expireAt: Date.now() + 3600 * 1000 };
  }

  // A refresh token is good once.
  takeRefreshToken(token) {
    const identifier = this.refreshTokens.get(token);
    if (identifier) {
      this.refreshTokens.delete(token);
      this.saveSignIns();
    }
    return identifier;
  }

  loadSignIns() {
    if (!this.signInsFile) return;
    let saved;
    try {
      saved = JSON.parse(fs.readFileSync(this.signInsFile, 'utf8'));
    } catch (error) {
      if (error.code !== 'ENOENT') console.error(`exam-service: ignoring ${this.signInsFile}: ${error.message}`);
      return;
    }
    const known = entries => (Array.isArray(entries) ? entries : [])
      .filter(entry => Array.isArray(entry) && typeof entry[0] === 'string' && this.users.has(entry[1]));
    this.accessTokens = new Map(known(saved.accessTokens));
    this.refreshTokens = new Map(known(saved.refreshTokens));
  }

  saveSignIns() {
    if (!this.signInsFile) return;
    const temp = `${this.signInsFile}.tmp`;
    fs.writeFileSync(temp, JSON.stringify({ accessTokens: [...this.accessTokens], refreshTokens: [...this.refreshTokens] }),
      { mode: 0o600 });
    fs.renameSync(temp, this.signInsFile);
  }

  // The first scenario that matches; one with `times` is used up after that
  // many calls, after which the route answers normally again.
  takeScenario(method, route) {
    const index = this.scenarios.findIndex(s =>
      (s.method === '*' || s.method === method) && s.path === route);
    if (index < 0) return null;
    const scenario = this.scenarios[index];
    if (scenario.times !== undefined && --scenario.times <= 0) this.scenarios.splice(index, 1);
    return scenario;
  }
}

// --- HTTP helpers -------------------------------------------------------------

function send(res, status, body, headers = {}) {
  if (res.writableEnded || res.destroyed) return;
  if (Buffer.isBuffer(body)) {
    res.writeHead(status, { 'content-type': 'application/octet-stream', 'content-length': body.length, ...headers });
    return res.end(res.req.method === 'HEAD' ? undefined : body);
  }
  const hasBody = body !== undefined && body !== null;
  const raw = Buffer.isBuffer(body);
  const text = !hasBody ? '' : (raw || typeof body === 'string' ? body : JSON.stringify(body));
  res.writeHead(status, {
    ...(hasBody && !raw ? { 'content-type': typeof body === 'string' ? 'text/plain; charset=utf-8' : 'application/json; charset=utf-8' } : {}),
    'content-length': Buffer.byteLength(text),
    ...headers,
  });
  res.end(res.req.method === 'HEAD' ? undefined : text);
}

function httpError(status, message) {
  const names = { 400: 'Bad Request', 401: 'Unauthorized', 403: 'Forbidden', 404: 'Not Found' };
  return { status, body: { message, error: names[status] || 'Error', statusCode: status } };
}

function readBody(req) {
  return new Promise(resolve => {
    const chunks = [];
    req.on('data', c => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', () => resolve(Buffer.alloc(0)));
  });
}

function parseJson(text) {
  if (!text) return null;
  try { return JSON.parse(text); } catch { return text; }
}

function isLoopback(address) {
  return address === '127.0.0.1' || address === '::1' || address === '::ffff:127.0.0.1';
}

function bearerUser(world, headers) {
  const value = headers['authorization'] || '';
  const match = /^Bearer (.+)$/.exec(value);
  return match ? world.users.get(world.accessTokens.get(match[1])) : undefined;
}

// --- the exam service's REST routes -------------------------------------------

function handleApi(service, world, method, route, query, headers, body, entry, raw) {
  const json = body && typeof body === 'object' ? body : {};
  const key = `${method} ${route}`;
  switch (key) {
    case 'HEAD /':
    case 'GET /':
      return { status: 200, body: { status: 'ok' } };

    case 'POST /auth/exists': {
      const user = world.users.get(json.identifier);
      if (!user) return { status: 201, body: { message: 'user not found', exists: false, havePassword: false } };
      return { status: 201, body: { message: 'user exists', exists: true, havePassword: user.havePassword, phone: user.phone } };
    }

    case 'POST /auth/recover': {
      const user = world.users.get(json.identifier);
      if (!user) return httpError(404, 'user not found');
      const code = String(crypto.randomInt(0, 10000)).padStart(4, '0');
      world.codes.set(user.identifier, code);
      entry.code = code;
      console.log(`one-time code for ${user.identifier}: ${code}`);
      return { status: 201, body: { message: 'code sent', phone: user.phone } };
    }

    case 'POST /auth/login': {
      const user = world.users.get(json.identifier);
      if (!user) return httpError(404, 'user not found');
      const code = world.codes.get(user.identifier);
      if (!code || json.password !== code) return httpError(403, 'wrong code');
      world.codes.delete(user.identifier);
      return { status: 201, body: { accessTokens: world.issueTokens(user.identifier), newUser: false } };
    }

    case 'POST /auth/refreshTokens': {
      const identifier = world.takeRefreshToken(json.refreshToken);
      if (!identifier) return httpError(401, 'invalid refresh token');
      return { status: 201, body: world.issueTokens(identifier) };
    }

    case 'GET /setting/current-time': {
      const now = new Date();
      // Tehran: UTC+03:30, reported as minutes west of UTC.
      return { status: 200, body: { timestamp: now.getTime(), offset: -210, local: now.toISOString(), timezone: 'Asia/Tehran' } };
    }

    case 'GET /users/me': {
      const user = bearerUser(world, headers);
      if (!user) return httpError(401, 'Unauthorized');
      return { status: 200, body: user };
    }

    default: {
      const answer = users.handle(world, method, route, query, {
          signedIn: bearerUser(world, headers),
          apiBase: `http://${headers.host}${world.id === 'default' ? '' : `/s/${world.id}`}/api/`,
          unauthorized: () => httpError(401, 'Unauthorized'),
          notFound: message => httpError(404, message),
          reportCount: (examId, userId) => environment.reportCount(world, examId, userId),
        })
        || exams.handle(world, method, route, bearerUser(world, headers))
        || tickets.handle(world, method, route, query, body, bearerUser(world, headers), headers)
        || environment.handle(service, world, method, route, query, headers, body, entry, raw)
        || environment.evidenceVideo(world, method, route, headers)
        || assistant.handle(world, method, route, query, bearerUser(world, headers));
      if (answer) return answer;
      return httpError(404, `Cannot ${method} /${route.replace(/^\//, '')}`);
    }
  }
}

// --- admin path: log, scenarios, reset, sessions, tokens, models, exams ------

function handleAdmin(service, method, parts, body) {
  // parts: ['sessions'] | ['sessions', id] | ['sessions', id, what]
  if (parts[0] !== 'sessions') return httpError(404, 'unknown admin path');
  if (parts.length === 1 && method === 'POST') {
    const id = crypto.randomBytes(6).toString('hex');
    service.worlds.set(id, new World(id));
    return { status: 201, body: { id, baseUrl: `${service.origin}/s/${id}/api/` } };
  }
  const world = service.worlds.get(parts[1]);
  if (!world) return httpError(404, 'unknown session');
  const what = parts.slice(2).join('/');
  const json = body && typeof body === 'object' ? body : {};
  if (what.startsWith('environment/'))
    return environment.admin(service, world, method, what.slice('environment/'.length), json)
      || httpError(404, 'unknown admin path');
  if (what.startsWith('assistant/'))
    return assistant.admin(service, world, method, what.slice('assistant/'.length), json)
      || httpError(404, 'unknown admin path');
  switch (`${method} ${what}`) {
    case 'DELETE ':
      if (world.id !== 'default') service.worlds.delete(world.id);
      return { status: 204 };
    case 'GET log':
      return { status: 200, body: world.log };
    case 'DELETE log':
      world.log = [];
      return { status: 204 };
    case 'POST scenarios':
      if (typeof json.path !== 'string') return httpError(400, 'a scenario needs a path');
      world.scenarios.push({ method: json.method || '*', path: json.path, status: json.status, body: json.body,
        headers: json.headers, delayMs: json.delayMs || 0, times: json.times, stream: json.stream, fault: json.fault,
        drop: json.drop === true });
      return { status: 201, body: { scenarios: world.scenarios.length } };
    case 'DELETE scenarios':
      world.scenarios = [];
      return { status: 204 };
    case 'POST reset':
      world.reset();
      world.saveSignIns();
      return { status: 204 };
    case 'POST tokens': {
      if (!world.users.has(json.identifier)) return httpError(404, 'user not found');
      return { status: 201, body: world.issueTokens(json.identifier) };
    }
    default:
      return storage.handleAdmin(world, method, what, json) || exams.handleAdmin(world, method, what, json)
        || faults.handleAdmin(service, world, method, what) || httpError(404, 'unknown admin path');
  }
}

// --- dispatch -----------------------------------------------------------------

function createService({ signIns = null } = {}) {
  const service = { worlds: new Map([['default', new World('default', signIns)]]), origin: '', timers: new Set() };

  service.server = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://local');
    const raw = await readBody(req);
    const isJson = !/multipart|octet-stream/i.test(req.headers['content-type'] || '');
    const body = isJson ? parseJson(raw.toString('utf8')) : null;

    if (url.pathname.startsWith('/__admin/')) {
      if (!isLoopback(req.socket.remoteAddress)) return send(res, 403, httpError(403, 'admin is loopback only').body);
      const answer = handleAdmin(service, req.method, url.pathname.slice('/__admin/'.length).split('/').filter(Boolean), body);
      return send(res, answer.status, answer.body);
    }

    let world = null;
    let route = null;
    let match;
    if ((match = /^\/s\/([0-9a-f]+)\/api(\/.*)?$/.exec(url.pathname))) {
      world = service.worlds.get(match[1]);
      route = match[2] || '/';
    } else if ((match = /^\/api(\/.*)?$/.exec(url.pathname))) {
      world = service.worlds.get('default');
      route = match[1] || '/';
    }
    if (!world) return send(res, 404, httpError(404, `Cannot ${req.method} ${url.pathname}`).body);

    const entry = {
      seq: ++world.seq,
      time: new Date().toISOString(),
      method: req.method,
      path: route,
      query: Object.fromEntries(url.searchParams),
      rawQuery: url.search.replace(/^\?/, ''),
      headers: pairs(req.rawHeaders),
      body,
    };
    // The body byte for byte (key order, multipart parts), base64; a large
    // body (a long room video) only by its length and digest, which keeps
    // the log small enough to read back.
    if (raw.length > 0) {
      entry.bodyLength = raw.length;
      entry.bodySha256 = crypto.createHash('sha256').update(raw).digest('hex');
      if (raw.length <= MAX_LOGGED_BODY_BYTES) entry.rawBody = raw.toString('base64');
    }
    world.log.push(entry);

    const scenario = world.takeScenario(req.method, route);
    const answer = () => {
      if (scenario && scenario.fault && faults.answer(res, scenario.fault, entry)) return;
      // `drop`: close the connection without an answer (the server could
      // not be reached, as the client sees it).
      if (scenario && scenario.drop) {
        entry.status = 0;
        return req.socket.destroy();
      }
      const lowerHeaders = Object.fromEntries(Object.entries(req.headers));
      let result = storage.handle(world, req.method, route, lowerHeaders, raw, entry)
        || handleApi(service, world, req.method, route, entry.query, lowerHeaders, body, entry, raw);
      if (scenario && scenario.status !== undefined)
        result = { status: scenario.status, body: scenario.body, headers: scenario.headers };
      entry.status = result.status;
      if (result.stream) return result.stream(res, (scenario && scenario.stream) || {});
      if (result.raw) {
        res.writeHead(result.status, { 'content-length': result.raw.length, ...(result.headers || {}) });
        return res.end(req.method === 'HEAD' ? undefined : result.raw);
      }
      send(res, result.status, result.body, result.headers || (result.contentType ? { 'content-type': result.contentType } : {}));
    };
    if (scenario && scenario.delayMs > 0) {
      const timer = setTimeout(() => { service.timers.delete(timer); answer(); }, scenario.delayMs);
      service.timers.add(timer);
    } else {
      answer();
    }
  });

  // The Socket.IO namespaces of the proctoring session and the assistant
  // attach to this server.
  service.io = new SocketServer(service.server, { cors: { origin: '*' } });
  environment.attach(service);
  assistant.attach(service);
  return service;
}

function pairs(raw) {
  const list = [];
  for (let i = 0; i + 1 < raw.length; i += 2) list.push([raw[i], raw[i + 1]]);
  return list;
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const service = createService({ signIns: args.signIns });
  // The offsite listener first: the port file says the service is ready.
  faults.startOffsite(service, args.host, () => service.server.listen(args.port, args.host, () => {
    const { port } = service.server.address();
    const host = args.host.includes(':') ? `[${args.host}]` : args.host;
    service.origin = `http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${port}`;
    const info = { port, pid: process.pid, baseUrl: `${service.origin}/api/`, adminUrl: `${service.origin}/__admin/` };
    if (args.portFile) {
      fs.mkdirSync(path.dirname(args.portFile), { recursive: true });
      const temp = `${args.portFile}.tmp`;
      fs.writeFileSync(temp, JSON.stringify(info));
      fs.renameSync(temp, args.portFile);
    }
    console.log(`exam-service listening on port ${port}`);
    console.log(`base URL: ${info.baseUrl}`);
    console.log(`demo identifier: ${DEMO_IDENTIFIER}`);
    if (process.send) {
      process.send(info);
      process.disconnect();
    }
  }));
  const stop = () => {
    for (const timer of service.timers) clearTimeout(timer);
    service.io.close();
    faults.stopOffsite(service);
    service.server.close(() => process.exit(0));
    service.server.closeAllConnections?.();
    setTimeout(() => process.exit(0), 1000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main();
