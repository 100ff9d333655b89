/*
 * Helpers for tests that drive the client and its QML screens. They wait for token writes and exam
 * lists through waitUntil, load the main window, and search item trees by objectName. They also
 * scan shown texts for untranslated English and Latin digits. MessageCatcher shares one
 * process-wide Qt message handler among all live catchers, counting them so that only the first
 * installs it and only the last restores the handler that was there before.
 */
#include "TestSupport.h"

#include "Application.h"
#include "ExamService.h"

#include "core/helpers/ProgramFolder.h"
#include "core/localization/Translator.h"
#include "core/storage/TokenStore.h"
#include "features/exam/domain/ExamProvider.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

namespace exam::testing {

void useBuiltProgramFolder()
{
    ProgramFolder::setPath(QString::fromUtf8(EXAM_TEST_PROGRAM_FOLDER));
}

bool storeToken(TokenStore &tokens, const QString &key, const QString &value)
{
    // Shared with the callback, which may come after a failed wait.
    auto answer = std::make_shared<std::optional<std::optional<QString>>>();
    // The outer optional says whether an answer came and the inner one holds the write's error, so
    // the token counts as stored only when an answer came carrying no error.
    tokens.write(key, value, [answer](const std::optional<QString> &error) { *answer = error; });
    return waitUntil([&answer] { return answer->has_value(); }) && !answer->value();
}

bool storeSignIn(ExamService &service, TokenStore &tokens, const QString &identifier)
{
    // Without an access token in the answer nothing is written, and the refresh token is stored
    // only after the access token was.
    const QJsonObject issued = service.issueTokens(identifier);
    const QString access = issued.value(QLatin1String("accessToken")).toString();
    const QString refresh = issued.value(QLatin1String("refreshToken")).toString();
    return !access.isEmpty() && storeToken(tokens, TokenStore::accessTokenKey, access)
           && storeToken(tokens, TokenStore::refreshTokenKey, refresh);
}

bool selectListedExam(ExamProvider &exams, qint64 examId)
{
    // Shared with the callback, which may come after a failed wait.
    auto loaded = std::make_shared<bool>(false);
    // The callback only signals completion; the list is then read from the provider's state.
    exams.getExams([loaded](const auto &) { *loaded = true; });
    if (!waitUntil([&loaded] { return *loaded; }))
        return false;
    // When no listed exam has this id the selection is left as it was, so the check below passes
    // only if that id was already selected.
    for (const ExamModel &exam : exams.state().exams.value_or(QList<ExamModel>()))
        if (exam.id == examId)
            exams.selectExam(exam);
    return exams.state().selectedExam && exams.state().selectedExam->id == examId;
}

QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine, QSize size)
{
    // Exactly one root object, and that one a QQuickWindow, is expected; anything else yields
    // null.
    Application::loadRoot(engine);
    if (engine.rootObjects().size() != 1)
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return nullptr;
    window->resize(size);
    // The result is also null when the window never reaches the size within waitUntil's wait.
    return waitUntil([&] { return window->size() == size; }) ? window : nullptr;
}

QQuickItem *findVisible(QQuickItem *item, const QString &name)
{
    // A hidden item hides its whole subtree, so the search stops there; the first match in
    // depth-first order wins.
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findVisible(child, name))
            return found;
    return nullptr;
}

bool shown(QQuickItem *item)
{
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
}

namespace {

void collectNamed(QObject *root, const QString &name, QList<QQuickItem *> &found, QSet<QObject *> &seen)
{
    // A visual child may also be a QObject child of the same parent, so seen keeps each object
    // from being visited twice.
    if (!root || seen.contains(root))
        return;
    seen.insert(root);
    auto *item = qobject_cast<QQuickItem *>(root);
    if (item && root->objectName() == name)
        found.append(item);
    if (item)
        for (QQuickItem *child : item->childItems())
            collectNamed(child, name, found, seen);
    // Walking QObject children as well reaches items that an object owns without holding them as
    // visual children.
    for (QObject *child : root->children())
        collectNamed(child, name, found, seen);
}

} // namespace

QList<QQuickItem *> namedItems(QObject *root, const QString &name)
{
    QList<QQuickItem *> found;
    QSet<QObject *> seen;
    collectNamed(root, name, found, seen);
    return found;
}

QList<QQuickItem *> shownItems(QObject *root, const QString &name)
{
    QList<QQuickItem *> visible = namedItems(root, name);
    // Only items that are visible and have a positive width and height are kept.
    visible.removeIf([](QQuickItem *item) { return !shown(item); });
    return visible;
}

namespace {

void flattenKeys(const QJsonObject &object, const QString &prefix, QSet<QString> &out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Nested objects become dotted keys: {"errors":{"status":…}} yields errors.status.
        const QString key = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (it->isObject())
            flattenKeys(it->toObject(), key, out);
        else
            out.insert(key);
    }
}

// Every key of the translation tables: a text equal to one was not translated.
const QSet<QString> &translationKeys()
{
    // The table is read once per process; a missing or unreadable table leaves the set empty,
    // which latinSentences reports.
    static const QSet<QString> keys = [] {
        QSet<QString> out;
        QFile table(QDir(Translator::defaultTablesDir()).filePath(QStringLiteral("en-US.json")));
        if (table.open(QIODevice::ReadOnly))
            flattenKeys(QJsonDocument::fromJson(table.readAll()).object(), {}, out);
        return out;
    }();
    return keys;
}

void collectLatin(QQuickItem *item, const QStringList &allowed, QStringList &out)
{
    // Matches three or more Latin words joined by spaces or , ; : marks, so "Start the exam"
    // counts while "OK" or a two-word label does not.
    static const QRegularExpression sentence(
        QStringLiteral(R"([A-Za-z][A-Za-z'’-]*(?:[ ,;:]+[A-Za-z][A-Za-z'’-]*){2,})"));
    // Hidden or fully transparent items are skipped together with their children.
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return;
    // The task lists show this machine's own process names and descriptions,
    // which are whatever the running programs call themselves.
    const QString name = item->objectName();
    if (name.startsWith(QStringLiteral("taskRow_")) || name.startsWith(QStringLiteral("taskCard_")))
        return;
    for (const char *property : {"text", "placeholderText"}) {
        const QVariant value = item->property(property);
        // Only string-typed values count; an item without the property gives an invalid variant
        // and is passed over.
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString text = value.toString().trimmed();
        if (text.isEmpty() || allowed.contains(text))
            continue;
        // A text equal to a key, such as errors.status, has no spaces for the sentence pattern to
        // match, so the key check catches the failed lookup.
        if (sentence.match(text).hasMatch() || translationKeys().contains(text))
            out.append(QStringLiteral("%1 (%2)").arg(text, QString::fromLatin1(item->metaObject()->className())));
    }
    for (QQuickItem *child : item->childItems())
        collectLatin(child, allowed, out);
}

} // namespace

QStringList latinSentences(QQuickItem *item, const QStringList &allowed)
{
    QStringList out;
    if (translationKeys().isEmpty())
        out.append(QStringLiteral("(the translation tables were not found)"));
    collectLatin(item, allowed, out);
    // The same text shown by several items is reported once.
    out.removeDuplicates();
    return out;
}

namespace {

void collectShown(QQuickItem *item, QStringList &out)
{
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return;
    // This machine's own processes, as the task lists show them.
    const QString name = item->objectName();
    if (name.startsWith(QStringLiteral("taskRow_")) || name.startsWith(QStringLiteral("taskCard_")))
        return;
    // The text is kept untrimmed; only a blank one is skipped.
    const QVariant value = item->property("text");
    if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
        out.append(value.toString());
    for (QQuickItem *child : item->childItems())
        collectShown(child, out);
}

} // namespace

QStringList shownTexts(QQuickItem *item)
{
    QStringList out;
    collectShown(item, out);
    return out;
}

QStringList latinDigitTexts(QQuickItem *item, const QList<QRegularExpression> &allowed)
{
    // A text counts when it holds an ASCII digit or a percent sign, unless one of the allowed
    // patterns matches it anywhere.
    static const QRegularExpression latinDigit(QStringLiteral("[0-9%]"));
    QStringList out;
    for (const QString &text : shownTexts(item)) {
        if (!latinDigit.match(text).hasMatch())
            continue;
        const bool fixed = std::any_of(allowed.begin(), allowed.end(), [&](const QRegularExpression &pattern) {
            return pattern.match(text).hasMatch();
        });
        if (!fixed)
            out.append(text);
    }
    out.removeDuplicates();
    return out;
}

namespace {

// Every catcher reads and writes this state under g_mutex, because Qt may call the handler from
// any thread.
QMutex g_mutex;
QList<MessageCatcher::Message> g_messages;
QtMessageHandler g_previous = nullptr;
int g_catchers = 0;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&g_mutex);
        // The message is appended under the lock, and the previous handler is called only after
        // the lock has been released.
        g_messages.append({type, text});
    }
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

MessageCatcher::MessageCatcher()
{
    QMutexLocker lock(&g_mutex);
    // Only the first live catcher clears earlier messages and installs the handler; nested
    // catchers share the same list.
    if (g_catchers++ == 0) {
        g_messages.clear();
        g_previous = qInstallMessageHandler(handler);
    }
}

MessageCatcher::~MessageCatcher()
{
    QMutexLocker lock(&g_mutex);
    // The last catcher to go restores the prior handler; the caught messages stay until the next
    // first catcher clears them.
    if (--g_catchers == 0)
        qInstallMessageHandler(g_previous);
}

QList<MessageCatcher::Message> MessageCatcher::messages() const
{
    QMutexLocker lock(&g_mutex);
    return g_messages;
}

QStringList MessageCatcher::warnings() const
{
    QStringList out;
    // Warnings, criticals and fatals count; debug and info messages are left out.
    for (const Message &m : messages())
        if (m.type == QtWarningMsg || m.type == QtCriticalMsg || m.type == QtFatalMsg)
            out.append(m.text);
    return out;
}

bool MessageCatcher::contains(const QString &needle) const
{
    // Searches every caught message for the substring, whatever the message's type.
    for (const Message &m : messages())
        if (m.text.contains(needle))
            return true;
    return false;
}

} // namespace exam::testing
