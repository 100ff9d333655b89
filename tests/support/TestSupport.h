#pragma once

#include "Wait.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;
class QSize;

namespace exam {
class ExamProvider;
class TokenStore;
} // namespace exam

namespace exam::testing {

// Points ProgramFolder at the build tree's bin/, where the build copies the
// fonts and the translation tables: test programs run from folders of their
// own. TestMain does it; a test program with a main of its own calls it first.
void useBuiltProgramFolder();

// Writes `value` under `key` and waits for the store's answer; false when the
// write failed or no answer came.
bool storeToken(TokenStore &tokens, const QString &key, const QString &value);

class ExamService;
// Signs `identifier` in: the access and refresh tokens the service issues
// for it go to `tokens`. False when the service issued none or a write failed.
bool storeSignIn(ExamService &service, TokenStore &tokens, const QString &identifier);

// Loads the exam list from the service and selects the exam `examId`; false
// when the list did not come or does not hold it.
bool selectListedExam(ExamProvider &exams, qint64 examId);

// Loads the application's main window into `engine` and gives it `size`;
// null when the window did not load or did not take the size.
QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine, QSize size);

// The visible item of that name below `item` (pages on their way out keep
// hidden copies of their items).
QQuickItem *findVisible(QQuickItem *item, const QString &name);

// Whether `item` is drawn: visible and of some size.
bool shown(QQuickItem *item);
// Every item named `name` below `root`, through visual and object children
// (popups and delegates hang off either), each once.
QList<QQuickItem *> namedItems(QObject *root, const QString &name);
// Those of them that are shown (pages on their way out keep hidden twins).
QList<QQuickItem *> shownItems(QObject *root, const QString &name);

// The texts shown below `item` (visible items' "text" and "placeholderText")
// that hold a run of three or more Latin-script words, or that are a key of
// the translation tables (a text that was never translated): what a Persian
// screen must not show. Texts in `allowed` (given literally by the service's contract) are
// left out.
QStringList latinSentences(QQuickItem *item, const QStringList &allowed = {});

// The texts shown below `item` (visible items' "text"), in tree order,
// without the task lists' rows (this machine's processes).
QStringList shownTexts(QQuickItem *item);

// The texts shown below `item` that hold an ASCII digit or percent sign: in
// the Persian interface numbers are written in Persian digits. Texts that
// match one of `allowed` (texts whose Latin digits are fixed: a card's
// "1403/07/25") are left out.
QStringList latinDigitTexts(QQuickItem *item, const QList<QRegularExpression> &allowed = {});

// Records every Qt message while it lives (and still prints them).
class MessageCatcher
{
public:
    MessageCatcher();
    ~MessageCatcher();
    MessageCatcher(const MessageCatcher &) = delete;
    MessageCatcher &operator=(const MessageCatcher &) = delete;

    struct Message
    {
        QtMsgType type;
        QString text;
    };

    QList<Message> messages() const;
    // Warnings, criticals and fatals, as text.
    QStringList warnings() const;
    bool contains(const QString &needle) const;
};

} // namespace exam::testing
