#include "features/app_control/domain/SecurityChecker.h"

#include "core/logging/Logger.h"
#include "features/app_control/domain/NameMatcher.h"
#include "features/app_control/domain/SecurityTables.h"

#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>

#include <span>

namespace exam {

namespace {

using Entries = std::span<const std::string_view>;

QString text(std::string_view entry)
{
    return QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size()));
}

// Names are compared as UTF-8 bytes: every entry and keyword is ASCII, and an
// ASCII byte never occurs inside a multi-byte sequence, so a byte search finds
// exactly the matches a character search would, only faster.
using Parts = std::vector<std::string>;

// An entry as it is compared: lower-cased with every ".exe" removed. Done
// once per entry instead of once per comparison; the result is the same.
Parts stems(Entries entries)
{
    Parts result;
    for (std::string_view entry : entries)
        result.push_back(text(entry).toLower().remove(QStringLiteral(".exe")).toStdString());
    return result;
}

Parts keywords(Entries entries)
{
    return Parts(entries.begin(), entries.end());
}

bool containsAny(std::string_view lowerName, const Parts &parts)
{
    for (const std::string &part : parts)
        if (lowerName.find(part) != std::string_view::npos)
            return true;
    return false;
}

struct NameTable
{
    Parts stems;
    QStringList SecurityStatusModel::*list;
    bool SecurityStatusModel::*flag; // none for the file and suspicious tables
    const char *warningPrefix;       // none for the suspicious table
    bool onlyNew;                    // adds a name its list does not hold yet
    bool suspicious;
};

const std::vector<NameTable> &nameTables()
{
    using M = SecurityStatusModel;
    static const std::vector<NameTable> tables = {
        {stems(SecurityTables::browser), &M::browsers, &M::isBrowserDetected, "Browser detected: ", false, false},
        {stems(SecurityTables::recording), &M::recordingApps, &M::isScreenRecordingDetected,
         "Recording app detected: ", false, false},
        {stems(SecurityTables::camera), &M::cameraApps, &M::isCameraAppDetected, "Camera app detected: ", false, false},
        {stems(SecurityTables::messenger), &M::messengers, &M::isMessengerDetected, "Messenger detected: ", false,
         false},
        {stems(SecurityTables::communication), &M::communicationApps, &M::isCommunicationAppDetected,
         "Communication app detected: ", false, false},
        {stems(SecurityTables::fileAndGallery), &M::fileApps, nullptr, "File/gallery app detected: ", false, false},
        {stems(SecurityTables::suspicious), &M::suspiciousApps, nullptr, nullptr, false, true},
        {stems(SecurityTables::screenRecording), &M::recordingApps, &M::isScreenRecordingDetected,
         "Screen recording software detected: ", true, false},
    };
    return tables;
}

const Parts &highRisk()
{
    static const Parts list = keywords(SecurityTables::highRiskKeywords);
    return list;
}

const Parts &remoteAccess()
{
    static const Parts list = keywords(SecurityTables::remoteAccessKeywords);
    return list;
}

const Parts &debugging()
{
    static const Parts list = keywords(SecurityTables::debuggingKeywords);
    return list;
}

const Parts &virtualMachine()
{
    static const Parts list = keywords(SecurityTables::virtualMachineKeywords);
    return list;
}

bool matchesAny(const QString &lowerName, const Parts &parts)
{
    return containsAny(lowerName.toStdString(), parts);
}

// Bits of NameMatcher::match beyond the name tables' (one bit per table).
enum KeywordBit : std::uint32_t {
    highRiskBit = 1U << 8,
    remoteAccessBit = 1U << 9,
    debuggingBit = 1U << 10,
    virtualMachineBit = 1U << 11,
};

// Every table and keyword list in one automaton: a name is read once,
// whatever the number of entries.
const NameMatcher &matcher()
{
    static const NameMatcher instance = [] {
        std::vector<Parts> lists;
        for (const NameTable &table : nameTables())
            lists.push_back(table.stems);
        Q_ASSERT(lists.size() == 8);
        lists.push_back(highRisk());
        lists.push_back(remoteAccess());
        lists.push_back(debugging());
        lists.push_back(virtualMachine());
        return NameMatcher(lists);
    }();
    return instance;
}

// The lower-cased name as UTF-8; names are nearly always ASCII, which needs
// neither Unicode case mapping nor (up to the short-string size) allocation.
std::string lowerUtf8(const QString &name)
{
    std::string lower;
    lower.reserve(static_cast<std::size_t>(name.size()));
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80)
            return name.toLower().toStdString();
        lower.push_back(unit >= u'A' && unit <= u'Z' ? static_cast<char>(unit + (u'a' - u'A'))
                                                     : static_cast<char>(unit));
    }
    return lower;
}

void classifyOne(const QString &name, SecurityStatusModel &model)
{
    const std::uint32_t found = matcher().match(lowerUtf8(name));
    if (found == 0)
        return;
    const std::vector<NameTable> &tables = nameTables();
    for (std::size_t index = 0; index < tables.size(); ++index) {
        if ((found & (1U << index)) == 0)
            continue;
        const NameTable &table = tables[index];
        QStringList &list = model.*(table.list);
        if (!table.onlyNew || !list.contains(name))
            list.append(name);
        if (table.warningPrefix)
            model.securityWarnings.append(QLatin1String(table.warningPrefix) + name);
        if (table.flag)
            model.*(table.flag) = true;
        if (table.suspicious && (found & highRiskBit) != 0) {
            model.blockedApps.append(name);
            model.securityWarnings.append(QStringLiteral("High-risk process detected: ") + name);
        }
    }
    if ((found & remoteAccessBit) != 0) {
        model.securityWarnings.append(QStringLiteral("Remote access tool detected: ") + name);
        model.isRemoteAccessDetected = true;
    }
    if ((found & debuggingBit) != 0) {
        model.securityWarnings.append(QStringLiteral("Debugging tool detected: ") + name);
        model.isDebuggingEnabled = true;
    }
    if ((found & virtualMachineBit) != 0) {
        model.securityWarnings.append(QStringLiteral("Virtual environment detected: ") + name);
        model.isVirtualEnvironment = true;
    }
}

// The one check that runs at a time, whichever checker started it.
QMutex runningMutex;
QFuture<SecurityStatusModel> running;

} // namespace

SecurityChecker::SecurityChecker(TaskManager taskManager, ManufacturerQuery::Query manufacturerQuery, QObject *parent)
    : QObject(parent)
    , _taskManager(std::move(taskManager))
    , _manufacturerQuery(std::move(manufacturerQuery))
{
}

QFuture<SecurityStatusModel> SecurityChecker::performSecurityCheck()
{
    QMutexLocker lock(&runningMutex);
    // A check whose verdict is out already counts as ended, even while its
    // thread is still winding down.
    if (running.isValid() && !running.isFinished() && running.resultCount() == 0)
        return running;
    running = QtConcurrent::run([tasks = _taskManager, query = _manufacturerQuery] { return check(tasks, query); });
    return running;
}

SecurityStatusModel SecurityChecker::classify(const QStringList &names)
{
    SecurityStatusModel model;
    for (const QString &name : names)
        classifyOne(name, model);
    return model;
}

void SecurityChecker::judgeManufacturer(const QString &manufacturer, QStringList &warnings)
{
    const QString lower = manufacturer.toLower();
    for (std::string_view word : SecurityTables::virtualManufacturers) {
        if (lower.contains(text(word))) {
            warnings.append(QStringLiteral("Potential virtual environment detected"));
            return;
        }
    }
}

bool SecurityChecker::isSecure(const SecurityStatusModel &model)
{
    return model.securityWarnings.isEmpty() && model.blockedApps.isEmpty() && !model.isScreenRecordingDetected
           && !model.isRemoteAccessDetected && !model.isVirtualEnvironment && !model.isBrowserDetected
           && !model.isCameraAppDetected && !model.isMessengerDetected && !model.isCommunicationAppDetected;
}

bool SecurityChecker::isHighRiskProcess(const QString &lowerName)
{
    return matchesAny(lowerName, highRisk());
}

bool SecurityChecker::isRemoteAccessTool(const QString &lowerName)
{
    return matchesAny(lowerName, remoteAccess());
}

bool SecurityChecker::isDebuggingTool(const QString &lowerName)
{
    return matchesAny(lowerName, debugging());
}

bool SecurityChecker::isVirtualEnvironmentProcess(const QString &lowerName)
{
    return matchesAny(lowerName, virtualMachine());
}

SecurityStatusModel SecurityChecker::check(const TaskManager &taskManager,
                                           const ManufacturerQuery::Query &manufacturerQuery)
{
    // Only the names are judged: the listing skips descriptions and icons.
    const std::optional<QStringList> listed = taskManager.names();
    const QStringList names = listed.value_or(QStringList());
    SecurityStatusModel model = classify(names);
    // A device whose processes could not be seen has not passed the check.
    if (!listed)
        model.securityWarnings.append(
            QStringLiteral("Error during Windows security check: the running processes could not be listed"));

    const Result<QString> manufacturer = manufacturerQuery ? manufacturerQuery()
                                                           : failure<QString>(QStringLiteral("no query"));
    if (manufacturer.isRight()) {
        judgeManufacturer(manufacturer.right(), model.securityWarnings);
    } else {
        // Unknown is not "no virtual machine": the device has not passed.
        logger().warning(QStringLiteral("The computer's manufacturer could not be read"), manufacturer.left());
        model.securityWarnings.append(
            QStringLiteral("Error during Windows security check: the computer's manufacturer could not be read"));
    }

    model.isSecure = isSecure(model);
    model.isDeveloperModeEnabled = false;
    model.isRootedOrJailbroken = false;
    model.totalRunningApps = 0;
    model.totalRunningTasks = static_cast<int>(names.size());
    model.lastCheckTime = QDateTime::currentDateTime();
    return model;
}

} // namespace exam
