#include "core/logging/LogFolding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// The text with every word that holds a digit (a number, an id, an address)
// as '#': lines of one shape are alike.
QString shapeOf(const QString &text)
{
    QString shape;
    shape.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (!c.isLetterOrNumber() && c != u'_') {
            shape.append(c);
            ++i;
            continue;
        }
        qsizetype end = i;
        bool digit = false;
        while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == u'_')) {
            digit = digit || text.at(end).isDigit();
            ++end;
        }
        if (digit)
            shape.append(u'#');
        else
            shape.append(QStringView(text).mid(i, end - i));
        i = end;
    }
    return shape;
}

// One kind of line in its window. The context's texts are kept as copies:
// the count is written after the message that carried them has gone.
struct Tracked
{
    QtMsgType type = QtDebugMsg;
    QByteArray category;
    QString shape;
    // The lines written in this window, the first one first.
    QStringList written;
    QByteArray file;
    QByteArray function;
    int line = 0;
    qint64 windowStart = 0;
    qint64 lastSeen = 0;
    qint64 folded = 0;
    // Whether every folded line was the first one again.
    bool onlyRepeats = true;
};

// What goes on to the previous handler, once the lock is let go (so that a
// handler that logs in turn does not wait for itself).
struct Line
{
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

struct State
{
    QMutex mutex;
    bool installed = false;
    QtMessageHandler previous = nullptr;
    LogFolding::MonotonicMs monotonicMs;
    qint64 windowMs = LogFolding::defaultWindowMs;
    QList<Tracked> tracked;
};

State &state()
{
    static State instance;
    return instance;
}

QByteArray copyOf(const char *text)
{
    return text ? QByteArray(text) : QByteArray();
}

const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

// The count of a kind of line, on one line: the first line of the first
// text, then how many more came and over how long.
Line countOf(const Tracked &tracked)
{
    const QString first = tracked.written.first().section(u'\n', 0, 0);
    const qint64 seconds = (tracked.lastSeen - tracked.windowStart) / 1000;
    const QString count = tracked.onlyRepeats ? u"repeated %1 more times"_s.arg(tracked.folded)
                                              : u"%1 more like it"_s.arg(tracked.folded);
    return {tracked.type,     tracked.category, tracked.file,
            tracked.function, tracked.line,     u"%1 [%2 in %3 s]"_s.arg(first, count).arg(seconds)};
}

// Takes out every kind whose window is over (or all), adding their counts.
void closeWindows(State &s, qint64 now, bool all, QList<Line> &out)
{
    s.tracked.removeIf([&](const Tracked &tracked) {
        if (!all && now - tracked.windowStart < s.windowMs)
            return false;
        if (tracked.folded > 0)
            out.append(countOf(tracked));
        return true;
    });
}

void write(QtMessageHandler previous, const QList<Line> &lines)
{
    if (!previous)
        return;
    for (const Line &line : lines) {
        const QMessageLogContext context(orNull(line.file), line.line, orNull(line.function), orNull(line.category));
        previous(line.type, context, line.text);
    }
}

// Whether the line is folded into a kind already followed; false when it is
// to be written.
bool foldInto(State &s, QtMsgType type, const QMessageLogContext &context, const QString &text, const QString &shape,
              qint64 now, QList<Line> &out)
{
    const QByteArrayView category(context.category);
    const auto found = std::find_if(s.tracked.begin(), s.tracked.end(), [&](const Tracked &tracked) {
        return tracked.type == type && tracked.shape == shape && tracked.category == category;
    });
    if (found != s.tracked.end()) {
        const bool repeat = found->written.contains(text);
        if (!repeat && found->written.size() < LogFolding::alikeLines) {
            found->written.append(text);
            return false;
        }
        ++found->folded;
        found->lastSeen = now;
        found->onlyRepeats = found->onlyRepeats && text == found->written.first();
        return true;
    }
    if (s.tracked.size() >= LogFolding::trackedLines) {
        const auto oldest = std::min_element(
            s.tracked.begin(), s.tracked.end(),
            [](const Tracked &a, const Tracked &b) { return a.windowStart < b.windowStart; });
        if (oldest->folded > 0)
            out.append(countOf(*oldest));
        s.tracked.erase(oldest);
    }
    s.tracked.append({type,
                      copyOf(context.category),
                      shape,
                      {text},
                      copyOf(context.file),
                      copyOf(context.function),
                      context.line,
                      now,
                      now,
                      0,
                      true});
    return false;
}

void fold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    State &s = state();
    QList<Line> out;
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        previous = s.previous;
        if (s.installed) {
            const qint64 now = s.monotonicMs();
            closeWindows(s, now, false, out);
            // A fatal message ends the program: written as it is.
            if (type != QtFatalMsg && foldInto(s, type, context, text, shapeOf(text), now, out)) {
                lock.unlock();
                write(previous, out);
                return;
            }
        }
    }
    write(previous, out);
    if (previous)
        previous(type, context, text);
}

LogFolding *g_process = nullptr;

void removeProcessFolding()
{
    delete g_process;
    g_process = nullptr;
}

} // namespace

LogFolding::LogFolding(MonotonicMs monotonicMs, qint64 windowMs)
{
    if (!monotonicMs) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        monotonicMs = [started] { return started->elapsed(); };
    }
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // A second handler of ours behind the first would hand every line to
    // itself.
    if (s.installed)
        return;
    _folding = true;
    s.monotonicMs = std::move(monotonicMs);
    s.windowMs = windowMs;
    s.tracked.clear();
    s.installed = true;
    s.previous = qInstallMessageHandler(&fold);
}

LogFolding::~LogFolding()
{
    if (!_folding)
        return;
    flush();
    State &s = state();
    QMutexLocker lock(&s.mutex);
    qInstallMessageHandler(s.previous);
    s.installed = false;
    s.tracked.clear();
}

void LogFolding::flush()
{
    if (!_folding)
        return;
    State &s = state();
    QList<Line> out;
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        closeWindows(s, s.monotonicMs(), true, out);
        previous = s.previous;
    }
    write(previous, out);
}

void LogFolding::installForProcess()
{
    if (g_process)
        return;
    g_process = new LogFolding();
    qAddPostRoutine(&removeProcessFolding);
}

} // namespace exam
