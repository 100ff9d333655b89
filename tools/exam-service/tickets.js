// Support tickets of the local exam service: the demo examinees' tickets,
// one of them answered by the demo administrator, the staff's list of users
// with tickets, opening a ticket and answering one.
'use strict';

const users = require('./users');

const MINUTE = 60 * 1000;
// Tickets are opened in this group only.
const SUPPORT_GROUP = 2;
const STAFF_ROLES = new Set(['admin', 'teacher']);
// Profile ids of the demo users (users.js).
const EXAMINEE = 101;
const SECOND_EXAMINEE = 102;
const ADMIN = 103;

function createState(now = Date.now()) {
  const at = minutesAgo => new Date(now - minutesAgo * MINUTE).toISOString();
  const ticket = (id, userId, subject, description, minutesAgo) => ({
    id, userId, subject, title: subject, description, status: 'open', priority: 'medium', category: 'general',
    feature: 'exam', examId: null, examTitle: null, createdAt: at(minutesAgo), updatedAt: at(minutesAgo),
    adminResponse: null, respondedAt: null, answers: [],
  });
  const tickets = [
    ticket(1, EXAMINEE, 'صفحهٔ آزمون باز نمی‌شود', 'string', 3 * 24 * 60),
    ticket(2, EXAMINEE, 'دوربین شناخته نمی‌شود', 'string', 60),
    ticket(3, SECOND_EXAMINEE, 'رمز عبور را فراموش کرده‌ام', 'string', 30),
  ];
  const state = { tickets, nextTicketId: 4, nextAnswerId: 1 };
  addAnswer(state, tickets[0], ADMIN, { content: 'برنامه را یک بار ببندید و دوباره باز کنید.', notes: null,
    type: 'reply', isVisible: true }, at(3 * 24 * 60 - 30));
  return state;
}

function addAnswer(state, ticket, adminId, body, time) {
  const answer = {
    id: state.nextAnswerId++, content: body.content, notes: body.notes ?? null, type: body.type ?? null,
    isVisible: body.isVisible ?? true, ticketId: ticket.id, adminId, createdAt: time, updatedAt: time,
  };
  ticket.answers.push(answer);
  ticket.status = 'answered';
  ticket.adminResponse = answer.content;
  ticket.respondedAt = time;
  ticket.updatedAt = time;
  return answer;
}

// A ticket as the server sends it: its user's profile in place of the id;
// examinees do not see the answers staff hid from them.
function ticketView(world, ticket, apiBase, staff) {
  const { userId, ...fields } = ticket;
  return {
    ...fields,
    user: users.profileById(world, userId, apiBase),
    answers: ticket.answers.filter(a => staff || a.isVisible !== false),
  };
}

// One conversation per user with tickets, in the order of their first
// ticket: the user's latest ticket, how many are open, and the staff member
// who answered last.
function conversations(world, apiBase) {
  const byUser = new Map();
  for (const ticket of world.tickets.tickets) {
    if (!byUser.has(ticket.userId)) byUser.set(ticket.userId, []);
    byUser.get(ticket.userId).push(ticket);
  }
  return [...byUser.entries()].map(([userId, list]) => {
    const answers = list.flatMap(t => t.answers);
    const last = answers[answers.length - 1];
    return {
      ticket: ticketView(world, list[list.length - 1], apiBase, true),
      user: users.profileById(world, userId, apiBase),
      openTicketCount: list.filter(t => t.status === 'open').length,
      assignedAdmin: last ? users.profileById(world, last.adminId, apiBase) : null,
    };
  });
}

function optionalText(value) {
  return value === undefined || value === null || typeof value === 'string';
}

// Answers the routes of this module, or null for any other route.
function handle(world, method, route, query, body, signIn, headers) {
  if (route !== '/tickets' && !route.startsWith('/tickets/')) return null;
  if (!signIn) return error(401, 'Unauthorized');
  const apiBase = `http://${headers.host}${world.id === 'default' ? '' : `/s/${world.id}`}/api/`;
  const me = users.profileOf(world, signIn, apiBase);
  if (!me) return error(403, 'no profile');
  const staff = STAFF_ROLES.has(me.role);
  const json = body && typeof body === 'object' && !Array.isArray(body) ? body : null;
  let match;

  if (method === 'GET' && route === '/tickets/admin/conversation') {
    if (!staff) return error(403, 'staff only');
    const data = conversations(world, apiBase);
    return { status: 200, body: { total: data.length, data } };
  }

  if (method === 'GET' && route === '/tickets') {
    let userId = me.id;
    if (query.userId !== undefined) {
      if (!/^\d+$/.test(query.userId)) return error(400, 'userId must be a whole number');
      userId = Number(query.userId);
      if (!staff && userId !== me.id) return error(403, 'not your tickets');
    }
    const list = world.tickets.tickets.filter(t => t.userId === userId);
    return { status: 200, body: list.map(t => ticketView(world, t, apiBase, staff)) };
  }

  if (method === 'POST' && (match = /^\/tickets\/(\d+)\/answer$/.exec(route))) {
    if (!staff) return error(403, 'staff only');
    const ticket = world.tickets.tickets.find(t => t.id === Number(match[1]));
    if (!ticket) return error(404, 'ticket not found');
    if (!json || typeof json.content !== 'string' || !optionalText(json.notes) || !optionalText(json.type)
        || !(json.isVisible === undefined || json.isVisible === null || typeof json.isVisible === 'boolean'))
      return error(400, 'an answer needs a text content');
    return { status: 201, body: addAnswer(world.tickets, ticket, me.id, json, new Date().toISOString()) };
  }

  if (method === 'POST' && (match = /^\/tickets\/(\d+)$/.exec(route))) {
    if (Number(match[1]) !== SUPPORT_GROUP) return error(404, 'group not found');
    const keys = ['subject', 'description', 'priority', 'category', 'feature'];
    if (!json || typeof json.subject !== 'string' || !keys.every(k => optionalText(json[k])))
      return error(400, 'a ticket needs a text subject');
    const now = new Date().toISOString();
    const ticket = {
      id: world.tickets.nextTicketId++, userId: me.id, subject: json.subject, title: json.subject,
      description: json.description ?? null, status: 'open', priority: json.priority ?? null,
      category: json.category ?? null, feature: json.feature ?? null, examId: null, examTitle: null,
      createdAt: now, updatedAt: now, adminResponse: null, respondedAt: null, answers: [],
    };
    world.tickets.tickets.push(ticket);
    return { status: 201, body: ticketView(world, ticket, apiBase, staff) };
  }

  return null;
}

function error(status, message) {
  const names = { 400: 'Bad Request', 401: 'Unauthorized', 403: 'Forbidden', 404: 'Not Found' };
  return { status, body: { message, error: names[status] || 'Error', statusCode: status } };
}

module.exports = { createState, handle };
