// The assistant's part of the local exam service: the bot catalogue
// ("/assistant-bots") and the "/assistant" Socket.IO namespace, which answers
// every "send_message" with a streamed answer for its pId: "start", text
// pieces ("text_delta") and "completed" with the whole text.
//
// A socket's handshake auth must carry a token that this service issued.
// Tests drive the namespace through the admin path: shape the next answers
// (piece count, pace, an empty completion), emit raw events, drop the
// connection, refuse handshakes, replace the bot list; and read what the
// sockets sent. EXAM_ASSISTANT_PIECE_MS sets the default pace (the slow mode
// for trying the client by hand).
'use strict';

const crypto = require('crypto');

const ANSWER = 'سلام! من دستیار آزمون هستم. برای شرکت در آزمون ابتدا دوربین و میکروفون را بررسی کنید، '
  + 'سپس چهره خود را تأیید کنید و منتظر شروع آزمون بمانید. اگر مشکلی پیش آمد با پشتیبانی تماس بگیرید.';

function demoBots() {
  const now = new Date().toISOString();
  return [{
    id: 'bot-demo', assistantName: 'دستیار آزمون', description: 'پاسخ به پرسش‌های آزمون',
    welcomeMessage: 'سلام {{x}}، چطور می‌توانم کمکتان کنم؟', avatar: null, category: 'support',
    feature: 'user_management', isActive: true, instructions: null, metadata: {},
    suggestionMessages: [
      { id: 's1', message: 'چطور در آزمون شرکت کنم؟', title: 'شرکت در آزمون', order: 1, isActive: true, lang: 'fa' },
      { id: 's2', message: 'دوربین من کار نمی‌کند', title: 'مشکل دوربین', order: 2, isActive: true, lang: 'fa' },
    ],
    createdAt: now, updatedAt: now,
  }];
}

function stateOf(world) {
  if (!world.assistant) {
    world.assistant = {
      socketLog: [],  // {type: 'connect'|'event'|'disconnect', ...}
      rejectAuth: 0,  // handshakes still to be refused
      bots: null,     // null: the demo bot
      // How the next answers stream: pieces (count; 0 splits by word),
      // pieceMs (pace; 0 sends all at once), emptyCompletion, silent (no answer).
      answer: { pieces: 0, pieceMs: Number(process.env.EXAM_ASSISTANT_PIECE_MS || 40), emptyCompletion: false,
        silent: false, text: ANSWER },
    };
  }
  return world.assistant;
}

function piecesOf(text, count) {
  if (!count) return text.split(/(?<= )/);
  const pieces = [];
  for (let i = 0; i < count; i++) pieces.push(text[i % text.length]);
  return pieces;
}

function streamAnswer(service, socket, pId) {
  const { answer } = stateOf(socket.data.world);
  if (answer.silent) return;
  const pieces = piecesOf(answer.text, answer.pieces);
  const whole = pieces.join('');
  const base = { pId, runId: 'run-' + crypto.randomBytes(4).toString('hex'), messageId: 'm-' + crypto.randomBytes(4).toString('hex') };
  const event = (type, content) => ({ type, ...base, content, timestamp: new Date().toISOString() });
  socket.emit('stream_message', event('start', ''));
  if (answer.pieceMs <= 0) {
    for (const piece of pieces) socket.emit('stream_message', event('text_delta', piece));
    socket.emit('stream_message', event('completed', answer.emptyCompletion ? '' : whole));
    return;
  }
  let i = 0;
  const next = () => {
    service.timers.delete(timer);
    if (!socket.connected) return;
    if (i < pieces.length) {
      socket.emit('stream_message', event('text_delta', pieces[i++]));
      timer = setTimeout(next, answer.pieceMs);
      service.timers.add(timer);
    } else {
      socket.emit('stream_message', event('completed', answer.emptyCompletion ? '' : whole));
    }
  };
  let timer = setTimeout(next, answer.pieceMs);
  service.timers.add(timer);
}

// --- REST ---------------------------------------------------------------------

function handle(world, method, route, query, signedIn) {
  if (route !== '/assistant-bots' || method !== 'GET') return null;
  if (!signedIn) return { status: 401, body: { message: 'Unauthorized', error: 'Unauthorized', statusCode: 401 } };
  const bots = stateOf(world).bots || demoBots();
  return { status: 200, body: { data: bots, total: bots.length, page: 1, pageSize: 10, totalPages: 1 } };
}

// --- the "/assistant" namespace ---------------------------------------------------

function attach(service) {
  const nsp = service.io.of('/assistant');
  nsp.use((socket, next) => {
    const auth = socket.handshake.auth || {};
    let world = null;
    for (const candidate of service.worlds.values()) {
      if (typeof auth.token === 'string' && candidate.accessTokens.has(auth.token)) world = candidate;
    }
    if (!world) return next(new Error('unauthorized'));
    const state = stateOf(world);
    // The token itself is a secret: the log keeps the auth's keys only.
    state.socketLog.push({ type: 'connect', authKeys: Object.keys(auth) });
    if (state.rejectAuth > 0) {
      state.rejectAuth--;
      return next(new Error('unauthorized'));
    }
    socket.data.world = world;
    socket.data.user = world.users.get(world.accessTokens.get(auth.token));
    next();
  });
  nsp.on('connection', socket => {
    const state = stateOf(socket.data.world);
    socket.onAny((event, ...args) => {
      const last = args[args.length - 1];
      const ack = typeof last === 'function';
      state.socketLog.push({ type: 'event', event, args: ack ? args.slice(0, -1) : args, ack });
    });
    socket.on('disconnect', reason => state.socketLog.push({ type: 'disconnect', reason }));
    socket.on('send_message', dto => {
      if (dto && typeof dto === 'object' && typeof dto.pId === 'string') streamAnswer(service, socket, dto.pId);
    });
    socket.emit('client_connected', { userId: socket.data.user.id, socketId: socket.id });
  });
}

// Admin: /__admin/sessions/<id>/assistant/<what>
function admin(service, world, method, what, json) {
  const state = stateOf(world);
  const sockets = [...service.io.of('/assistant').sockets.values()].filter(s => s.data.world === world);
  switch (`${method} ${what}`) {
    case 'GET socket-log':
      return { status: 200, body: state.socketLog };
    case 'POST emit':
      // {event, args: [...]} sent as they are: an empty list sends no payload.
      for (const s of sockets) s.emit(json.event, ...(json.args || []));
      return { status: 201, body: { sockets: sockets.length } };
    case 'POST answer':
      Object.assign(state.answer, json);
      return { status: 201, body: state.answer };
    case 'POST bots':
      state.bots = Array.isArray(json.bots) ? json.bots : null;
      return { status: 201 };
    case 'POST drop':
      // The connection breaks without a goodbye: the client reconnects.
      for (const s of sockets) s.conn.close();
      return { status: 201, body: { sockets: sockets.length } };
    case 'POST reject-auth':
      state.rejectAuth = Number(json.times || 1);
      return { status: 201 };
    default:
      return null;
  }
}

module.exports = { handle, attach, admin };
