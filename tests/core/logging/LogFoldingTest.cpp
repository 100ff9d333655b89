/*
 * Tests LogFolding, which stands in front of the Qt message handler that was installed when it was
 * built and folds repeated log lines into counts. Each run installs keep, so that g_written
 * records what gets through. It then builds a LogFolding whose clock reads the local now, which
 * each step sets before logging. What g_written holds while the folding exists is compared with
 * whileLogging, and what the folding writes when it is destroyed is compared with atTheEnd. The
 * order is fixed: keep is installed first, the folding is built and destroyed inside a block, and
 * only then is the previous handler restored.
 */
#include "core/logging/LogFolding.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcOther, "other")

// What reaches the handler behind the folding.
struct Written
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// A Qt message handler is a plain function pointer that cannot capture anything, so keep writes
// into this global list. Each case clears it first.
QList<Written> g_written;

void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // context.category is a const char*, and it is copied into a QByteArray so the test can check
    // it after the call returns.
    g_written.append({type, QByteArray(context.category), text});
}

// One line logged `times` times, `atMs` after the start.
struct Step
{
    // atMs is a time measured from the start of the case, not a delay after the step before.
    qint64 atMs;
    QString text;
    int times = 1;
    QtMsgType type = QtInfoMsg;
    bool otherCategory = false;
};

// otherCategory takes precedence over type, so a step in the other category is always logged at
// info level.
void log(const Step &step)
{
    for (int i = 0; i < step.times; ++i) {
        if (step.otherCategory)
            qCInfo(lcOther).noquote() << step.text;
        else if (step.type == QtWarningMsg)
            qWarning().noquote() << step.text;
        else
            qInfo().noquote() << step.text;
    }
}

// Lines of different words (no digits, which would make them alike).
QString wordFor(int i)
{
    QString word;
    do {
        // The letters count in base 26, with a as 0. For example, 0 gives "a", 25 gives "z", and
        // 26 gives "ba": first 26 % 26 = 0 puts 'a', then i becomes 1 and 'b' goes in front.
        word.prepend(QChar(u'a' + i % 26));
        i /= 26;
    } while (i > 0);
    return u"line "_s + word;
}

// The first line is logged twice so that it has a count waiting to be written. It is followed by
// count - 1 lines that all differ from one another.
QList<Step> differentLines(int count)
{
    QList<Step> steps{{0, wordFor(0), 2}};
    for (int i = 1; i < count; ++i)
        steps.append({0, wordFor(i)});
    return steps;
}

// The expected output writes every line once, except the last. Just before the last new line,
// which is one more kind than the folding follows, the waiting count of the first line comes out.
QStringList differentWritten(int count)
{
    QStringList lines;
    for (int i = 0; i < count - 1; ++i)
        lines.append(wordFor(i));
    lines.append(wordFor(0) + u" [repeated 1 more times in 0 s]"_s);
    lines.append(wordFor(count - 1));
    return lines;
}

// These lines differ only in their id number, which the folding treats as lines that are alike.
QList<Step> numberedWarnings(int count)
{
    QList<Step> steps;
    for (int i = 0; i < count; ++i)
        steps.append({0, u"Exam warning received: id %1, warning, severity high"_s.arg(i)});
    return steps;
}

// Only the first alikeLines of these lines are written while logging. The rest come out at the end
// as one "more like it" count under the text of the first line.
QStringList numberedWritten(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(u"Exam warning received: id %1, warning, severity high"_s.arg(i));
    return lines;
}

TEST(LogFoldingTest, RepeatedLinesAreWrittenOnceThenCounted)
{
    // A window of 60 s. In the third case, a line arriving at exactly 60 000 ms is already treated
    // as new: its count is written, then the line itself.
    constexpr qint64 window = 60'000;
    struct Case
    {
        const char *name;
        QList<Step> steps;
        // Written while logging, then once the folding goes.
        QStringList whileLogging;
        QStringList atTheEnd;
    };
    // In the fourth case, A is written at 0 ms and repeated three times at 10 s. When B arrives at
    // 61 s, the count "3 more times in 10 s" is written before B, and the seconds are measured
    // from the first A to its last repeat. In the fifth case, the same text at another level or in
    // another category is a separate line, while the fourth A folds into the first.
    const Case cases[] = {
        {"one line ten thousand times",
         {{0, u"From client: verify, 66 bytes"_s, 10'000}},
         {u"From client: verify, 66 bytes"_s},
         {u"From client: verify, 66 bytes [repeated 9999 more times in 0 s]"_s}},
        {"two lines taking turns",
         {{0, u"A"_s}, {0, u"B"_s}, {0, u"A"_s}, {0, u"B"_s}, {500, u"A"_s}},
         {u"A"_s, u"B"_s},
         {u"A [repeated 2 more times in 0 s]"_s, u"B [repeated 1 more times in 0 s]"_s}},
        {"the same line after its window",
         {{0, u"A"_s}, {1000, u"A"_s}, {window, u"A"_s}},
         {u"A"_s, u"A [repeated 1 more times in 1 s]"_s, u"A"_s},
         {}},
        {"another line after the window brings the count",
         {{0, u"A"_s}, {10'000, u"A"_s, 3}, {window + 1000, u"B"_s}},
         {u"A"_s, u"A [repeated 3 more times in 10 s]"_s, u"B"_s},
         {}},
        {"the same text at another level or in another category",
         {{0, u"A"_s}, {0, u"A"_s, 1, QtWarningMsg}, {0, u"A"_s, 1, QtInfoMsg, true}, {0, u"A"_s}},
         {u"A"_s, u"A"_s, u"A"_s},
         {u"A [repeated 1 more times in 0 s]"_s}},
        {"an entry of several lines is counted under its first",
         {{0, u"Exam result not accepted yet\n  Service Unavailable"_s, 3}},
         {u"Exam result not accepted yet\n  Service Unavailable"_s},
         {u"Exam result not accepted yet [repeated 2 more times in 0 s]"_s}},
        {"lines alike but for their numbers",
         numberedWarnings(10'000),
         numberedWritten(LogFolding::alikeLines),
         {u"Exam warning received: id 0, warning, severity high [%1 more like it in 0 s]"_s.arg(
             10'000 - LogFolding::alikeLines)}},
        {"more kinds of line than are followed",
         differentLines(LogFolding::trackedLines + 1),
         differentWritten(LogFolding::trackedLines + 1),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_written.clear();
        // keep is installed before the folding is built, so the folding passes its lines on to
        // keep.
        const QtMessageHandler previous = qInstallMessageHandler(keep);
        qint64 now = 0;
        QStringList whileLogging;
        {
            // The clock lambda captures now by reference, so every step's atMs becomes the time
            // the folding sees.
            LogFolding folding([&now] { return now; }, window);
            for (const Step &step : c.steps) {
                now = step.atMs;
                log(step);
            }
            // This is read inside the block, before the folding is destroyed, so it does not
            // include the counts written at destruction.
            for (const Written &w : g_written)
                whileLogging.append(w.text);
        }
        qInstallMessageHandler(previous);
        QStringList atTheEnd;
        // Everything after the snapshot was written when the folding was destroyed.
        for (qsizetype i = whileLogging.size(); i < g_written.size(); ++i)
            atTheEnd.append(g_written.at(i).text);
        EXPECT_EQ(whileLogging, c.whileLogging);
        EXPECT_EQ(atTheEnd, c.atTheEnd);
    }
}

// A count goes out as the line it counts did: at its level, in its category.
TEST(LogFoldingTest, ACountKeepsTheLevelAndCategoryOfItsLine)
{
    g_written.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keep);
    {
        // The clock always returns 0, so every repeat falls within one window.
        LogFolding folding([] { return qint64(0); });
        for (int i = 0; i < 3; ++i) {
            qCInfo(lcOther).noquote() << "peer";
            qWarning().noquote() << "peer";
        }
    }
    qInstallMessageHandler(previous);
    // Four entries are expected: the first "peer" at each level, then one count for each, in the
    // order the two lines first appeared.
    ASSERT_EQ(g_written.size(), 4);
    EXPECT_EQ(g_written.at(2).text, u"peer [repeated 2 more times in 0 s]"_s);
    EXPECT_EQ(g_written.at(2).type, QtInfoMsg);
    EXPECT_EQ(g_written.at(2).category, QByteArray("other"));
    EXPECT_EQ(g_written.at(3).type, QtWarningMsg);
    EXPECT_EQ(g_written.at(3).category, QByteArray("default"));
}

} // namespace
