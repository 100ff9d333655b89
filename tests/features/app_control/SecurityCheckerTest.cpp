/*
 * Tests the Windows security check over fixed process lists. SecurityChecker lists processes
 * through a TaskManager, sorts each name into keyword lists, reads the manufacturer through the
 * given callback, and returns a SecurityStatusModel through a QFuture. Each table row states only
 * the fields that differ from a default model. The runner copies the real check time into the
 * expected model before comparing. Further tests cover the static keyword checks, NameMatcher
 * against a plain substring search, the sharing of one listing between overlapping checks, and the
 * model's JSON, equality and text form.
 */
#include "FixedTaskManager.h"

#include "features/app_control/domain/NameMatcher.h"
#include "features/app_control/domain/SecurityChecker.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;
using exam::testing::FixedTaskManager;

namespace {

using Expect = std::function<void(SecurityStatusModel &)>;

// One case: the processes the task manager reports, what the manufacturer query returns, and the
// edits that turn a default model into the expected verdict.
struct Row
{
    const char *label;
    std::optional<QStringList> processes; // none: the listing fails
    Result<QString> manufacturer;
    Expect expect; // applied to an empty, insecure verdict
};

// Wraps a literal as a successful manufacturer result. Latin-1 is enough because every literal
// passed is ASCII.
Result<QString> maker(const char *text)
{
    return success(QString::fromLatin1(text));
}

// Returns the name repeated the given number of times. A count of zero or less gives an empty
// list.
QStringList repeat(const QString &name, int times)
{
    QStringList names;
    for (int i = 0; i < times; ++i)
        names.append(name);
    return names;
}

// Each call builds a fresh checker over a new task manager. result() blocks until the check ends,
// so one row's check never overlaps the next and never shares its listing.
SecurityStatusModel runCheck(const std::optional<QStringList> &processes, const Result<QString> &manufacturer)
{
    SecurityChecker checker(TaskManager(std::make_shared<FixedTaskManager>(processes)),
                            [manufacturer] { return manufacturer; });
    return checker.performSecurityCheck().result();
}

// Across all rows, the verdict is secure exactly when there are no warnings. A name can land in
// several lists at once, each match adding its own warning in a fixed order. totalRunningTasks
// counts every listed process, duplicates included, and stays zero when listing fails.
const Row rows[] = {
    {"empty list", QStringList{}, maker("Dell Inc."), [](SecurityStatusModel &m) { m.isSecure = true; }},
    {"plain system process", QStringList{u"svchost.exe"_s}, maker("LENOVO"),
     [](SecurityStatusModel &m) {
         m.isSecure = true;
         m.totalRunningTasks = 1;
     }},
    {"the shell explorer.exe", QStringList{u"explorer.exe"_s}, maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         // The shell falls into the file apps, so it alone is enough to make the verdict not
         // secure.
         m.fileApps = {u"explorer.exe"_s};
         m.securityWarnings = {u"File/gallery app detected: explorer.exe"_s};
         m.totalRunningTasks = 1;
     }},
    {"a browser that is also a remote-access keyword", QStringList{u"chrome.exe"_s}, maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         m.browsers = {u"chrome.exe"_s};
         m.suspiciousApps = {u"chrome.exe"_s};
         m.securityWarnings = {u"Browser detected: chrome.exe"_s, u"Remote access tool detected: chrome.exe"_s};
         m.isBrowserDetected = true;
         m.isRemoteAccessDetected = true;
         m.totalRunningTasks = 1;
     }},
    {"ten copies of one browser", repeat(u"firefox.exe"_s, 10), maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         // Copies are not merged: each of the ten appears in every list it matches and adds its
         // own warning.
         m.browsers = repeat(u"firefox.exe"_s, 10);
         m.suspiciousApps = repeat(u"firefox.exe"_s, 10);
         m.securityWarnings = repeat(u"Browser detected: firefox.exe"_s, 10);
         m.isBrowserDetected = true;
         m.totalRunningTasks = 10;
     }},
    {"a high-risk suspicious process", QStringList{u"cmd.exe"_s}, maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         // A high-risk name goes into both the suspicious and the blocked lists.
         m.suspiciousApps = {u"cmd.exe"_s};
         m.blockedApps = {u"cmd.exe"_s};
         m.securityWarnings = {u"High-risk process detected: cmd.exe"_s};
         m.totalRunningTasks = 1;
     }},
    {"a recorder that is also a camera app", QStringList{u"obs64.exe"_s}, maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         // One recorder name matches both the recording and the camera keywords. Recording adds
         // two warnings, and the camera match adds one between them.
         m.recordingApps = {u"obs64.exe"_s};
         m.cameraApps = {u"obs64.exe"_s};
         m.suspiciousApps = {u"obs64.exe"_s};
         m.securityWarnings = {u"Recording app detected: obs64.exe"_s, u"Camera app detected: obs64.exe"_s,
                               u"Screen recording software detected: obs64.exe"_s};
         m.isScreenRecordingDetected = true;
         m.isCameraAppDetected = true;
         m.totalRunningTasks = 1;
     }},
    {"a debugger, in mixed case", QStringList{u"Wireshark.exe"_s}, maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         m.messengers = {u"Wireshark.exe"_s}; // the stem "wire"
         m.communicationApps = {u"Wireshark.exe"_s};
         m.suspiciousApps = {u"Wireshark.exe"_s};
         m.securityWarnings = {u"Messenger detected: Wireshark.exe"_s, u"Communication app detected: Wireshark.exe"_s,
                               u"Debugging tool detected: Wireshark.exe"_s};
         m.isMessengerDetected = true;
         m.isCommunicationAppDetected = true;
         // The debugging flag is set even though the same name also matched the messenger and
         // communication keywords.
         m.isDebuggingEnabled = true;
         m.totalRunningTasks = 1;
     }},
    {"a high-risk debugger", QStringList{u"x64dbg.exe"_s}, maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         m.suspiciousApps = {u"x64dbg.exe"_s};
         m.blockedApps = {u"x64dbg.exe"_s};
         m.securityWarnings = {u"High-risk process detected: x64dbg.exe"_s, u"Debugging tool detected: x64dbg.exe"_s};
         m.isDebuggingEnabled = true;
         m.totalRunningTasks = 1;
     }},
    {"a virtual-machine service", QStringList{u"VBoxService.exe"_s}, maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         // The process name arrives in mixed case and still matches a virtual-machine keyword, so
         // the checker compares a lower-cased name. The process is not counted as suspicious.
         m.securityWarnings = {u"Virtual environment detected: VBoxService.exe"_s};
         m.isVirtualEnvironment = true;
         m.totalRunningTasks = 1;
     }},
    {"a suspicious process without a high-risk keyword", QStringList{u"notepad.exe"_s}, maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         m.suspiciousApps = {u"notepad.exe"_s};
         m.isSecure = true; // suspicious alone neither warns nor fails the verdict
         m.totalRunningTasks = 1;
     }},
    {"the manufacturer Microsoft Corporation", QStringList{u"svchost.exe"_s},
     maker("Manufacturer  \r\r\nMICROSOFT CORPORATION  \r\r\n"),
     [](SecurityStatusModel &m) {
         m.securityWarnings = {u"Potential virtual environment detected"_s};
         m.totalRunningTasks = 1; // no flag for the manufacturer
     }},
    {"the manufacturer VMware, one warning only", QStringList{}, maker("VMware, Inc. VMware Virtual Platform"),
     [](SecurityStatusModel &m) { m.securityWarnings = {u"Potential virtual environment detected"_s}; }},
    {"a failing listing", std::nullopt, maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         // When listing fails, the one warning is an error and no process is counted. The
         // manufacturer, which matches nothing here, adds nothing.
         m.securityWarnings = {u"Error during Windows security check: the running processes could not be listed"_s};
     }},
    {"a failing query is no verdict of a real machine", QStringList{u"svchost.exe"_s},
     failure<QString>(u"wmic: could not be started; PowerShell: could not be started"_s),
     [](SecurityStatusModel &m) {
         // A failing manufacturer query is reported as an error rather than read as a virtual
         // machine. The listed process is still counted.
         m.securityWarnings = {u"Error during Windows security check: the computer's manufacturer could not be read"_s};
         m.totalRunningTasks = 1;
     }},
    {"a mixed list keeps the order of the processes", QStringList{u"zoom.exe"_s, u"anydesk.exe"_s}, maker("Dell Inc."),
     [](SecurityStatusModel &m) {
         // The lists keep the process order, and the warnings are grouped per process: first all
         // of the first name's, then all of the second's.
         m.cameraApps = {u"zoom.exe"_s};
         m.communicationApps = {u"zoom.exe"_s};
         m.suspiciousApps = {u"zoom.exe"_s, u"anydesk.exe"_s};
         m.blockedApps = {u"anydesk.exe"_s};
         m.securityWarnings = {u"Camera app detected: zoom.exe"_s, u"Communication app detected: zoom.exe"_s,
                               u"High-risk process detected: anydesk.exe"_s,
                               u"Remote access tool detected: anydesk.exe"_s};
         m.isCameraAppDetected = true;
         m.isCommunicationAppDetected = true;
         m.isRemoteAccessDetected = true;
         m.totalRunningTasks = 2;
     }},
};

} // namespace

// The check time is the only field that varies between runs. It is checked to be no earlier than
// the start, then copied into the expected model. On a mismatch both models are printed through
// toString.
TEST(SecurityChecker, ClassifiesFixedProcessListsAndFormsTheVerdict)
{
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        const QDateTime before = QDateTime::currentDateTime();
        const SecurityStatusModel actual = runCheck(row.processes, row.manufacturer);
        EXPECT_GE(actual.lastCheckTime, before);

        SecurityStatusModel expected;
        row.expect(expected);
        expected.lastCheckTime = actual.lastCheckTime;
        EXPECT_EQ(actual, expected) << "actual:   " << actual.toString().toStdString()
                                    << "\nexpected: " << expected.toString().toStdString();
    }
}

// The static checks match keywords as substrings of the name as given, for instance a keyword
// inside a longer server name. An empty name matches no high-risk keyword.
TEST(SecurityChecker, KeywordTestsCompareLowerCasedNamesAsTheyAre)
{
    EXPECT_TRUE(SecurityChecker::isHighRiskProcess(u"powershell_ise.exe"_s));
    EXPECT_TRUE(SecurityChecker::isRemoteAccessTool(u"tightvncserver"_s));
    EXPECT_TRUE(SecurityChecker::isDebuggingTool(u"devenv.exe"_s));
    EXPECT_TRUE(SecurityChecker::isVirtualEnvironmentProcess(u"vmplayer.exe"_s));
    EXPECT_FALSE(SecurityChecker::isVirtualEnvironmentProcess(u"VBoxService.exe"_s)); // callers lower-case
    EXPECT_FALSE(SecurityChecker::isHighRiskProcess(u""_s));
}

// The reference is a bitmask with bit i set when any word of list i occurs in the text by
// std::string::find. For example, "ushers" holds "she", "he" and "hers", setting bits 0 and 1. Bit
// 4 is set too, because the empty word is found in every text, giving 1+2+16=19.
TEST(NameMatcher, FindsEveryListWithAWordInTheTextAsASubstringSearchWould)
{
    // Overlapping words, words inside words, a shared suffix, the empty word
    // and bytes that no word holds.
    const std::vector<std::vector<std::string>> lists = {
        {"he", "she"}, {"hers"}, {"is", "this"}, {"exe"}, {""}, {"a b", "x-y"},
    };
    // The matcher is built once from all lists. Every text is then matched against it and must
    // give the same mask as the plain search.
    const NameMatcher matcher(lists);
    const std::string texts[] = {
        "",     "h",       "she",           "ushers", "this.exe", "thi s",    "hishe",
        "a b",  "a  b",    "x-y-z",         "shÃ©",   "herhers",  "theexe",   "isis",
        "shex", "tØhis.e", "hhhhhhhhhhers", "ab x-y", "ssshe",    "exexexe.", "ÿþ",
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        std::uint32_t expected = 0;
        for (std::size_t i = 0; i < lists.size(); ++i)
            for (const std::string &word : lists[i])
                if (text.find(word) != std::string::npos)
                    expected |= 1U << i;
        EXPECT_EQ(matcher.match(text), expected);
    }
}

// hold keeps the first listing from finishing. A second checker with its own empty task manager
// then starts while that listing runs. It shares the held listing, which is why b reports the held
// process as blocked and only one listing ran.
TEST(SecurityChecker, ChecksThatOverlapShareOneListing)
{
    auto fixed = std::make_shared<FixedTaskManager>(QStringList{u"cmd.exe"_s});
    fixed->hold();
    SecurityChecker first(TaskManager(fixed), [] { return maker("Dell Inc."); });
    SecurityChecker second(TaskManager(std::make_shared<FixedTaskManager>(QStringList{})),
                           [] { return maker("Dell Inc."); });

    QFuture<SecurityStatusModel> a = first.performSecurityCheck();
    // Waiting until the listing has begun makes the overlap certain, not a matter of timing.
    ASSERT_TRUE(fixed->waitUntilListing());
    QFuture<SecurityStatusModel> b = second.performSecurityCheck();
    fixed->release();

    EXPECT_EQ(a.result(), b.result());
    EXPECT_EQ(fixed->listings.load(), 1);
    EXPECT_EQ(b.result().blockedApps, QStringList{u"cmd.exe"_s});
    // Once it has ended, the next check lists anew.
    EXPECT_EQ(second.performSecurityCheck().result().totalRunningTasks, 0);
}

// Two processes give three warnings: two for the browser name and one for the high-risk name. The
// manufacturer matches no keyword.
TEST(SecurityStatusModel, WritesJsonWithTheFieldNames)
{
    const SecurityStatusModel model = runCheck(QStringList{u"chrome.exe"_s, u"cmd.exe"_s}, maker("x"));
    const QJsonObject json = model.toJson();

    // Twenty-three keys are written. totalRunningApps stays 0 while totalRunningTasks is 2, so the
    // two are separate fields.
    EXPECT_EQ(json.size(), 23);
    EXPECT_EQ(json.value(u"isSecure"_s), QJsonValue(false));
    EXPECT_EQ(json.value(u"browsers"_s).toArray(), QJsonArray{u"chrome.exe"_s});
    EXPECT_EQ(json.value(u"suspiciousApps"_s).toArray(), (QJsonArray{u"chrome.exe"_s, u"cmd.exe"_s}));
    EXPECT_EQ(json.value(u"blockedApps"_s).toArray(), QJsonArray{u"cmd.exe"_s});
    EXPECT_EQ(json.value(u"securityWarnings"_s).toArray().size(), 3);
    EXPECT_EQ(json.value(u"recordingApps"_s).toArray(), QJsonArray{});
    EXPECT_EQ(json.value(u"isRemoteAccessDetected"_s), QJsonValue(true));
    EXPECT_EQ(json.value(u"isDeveloperModeEnabled"_s), QJsonValue(false));
    EXPECT_EQ(json.value(u"totalRunningApps"_s), QJsonValue(0));
    EXPECT_EQ(json.value(u"totalRunningTasks"_s), QJsonValue(2));
    // The time is written as ISO text with milliseconds and reads back to the same millisecond.
    const QDateTime time = QDateTime::fromString(json.value(u"lastCheckTime"_s).toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(time.isValid());
    EXPECT_EQ(time.toMSecsSinceEpoch(), model.lastCheckTime.toMSecsSinceEpoch());
    for (const char *key : {"fileApps", "cameraApps", "messengers", "communicationApps", "isScreenRecordingDetected",
                            "isDebuggingEnabled", "isRootedOrJailbroken", "isVirtualEnvironment", "isBrowserDetected",
                            "isCameraAppDetected", "isMessengerDetected", "isCommunicationAppDetected"})
        EXPECT_TRUE(json.contains(QLatin1String(key))) << key;
}

TEST(SecurityStatusModel, EqualsByValueElementByElement)
{
    const SecurityStatusModel model = runCheck(QStringList{u"chrome.exe"_s, u"obs64.exe"_s}, maker("x"));
    SecurityStatusModel copy = model; // NOLINT(performance-unnecessary-copy-initialization): the copy is tested
    EXPECT_EQ(copy, model);

    // Each change touches one thing: a letter's case, the order of two warnings, one extra entry,
    // one flag, one count or one millisecond. Every one of them must break equality, so the
    // comparison is exact and order-sensitive.
    const std::vector<std::function<void(SecurityStatusModel &)>> changes = {
        [](SecurityStatusModel &m) { m.browsers[0] = u"Chrome.exe"_s; },
        [](SecurityStatusModel &m) { m.securityWarnings.swapItemsAt(0, 1); },
        [](SecurityStatusModel &m) { m.cameraApps.append(u"x"_s); },
        [](SecurityStatusModel &m) { m.isDebuggingEnabled = true; },
        [](SecurityStatusModel &m) { m.totalRunningTasks += 1; },
        [](SecurityStatusModel &m) { m.lastCheckTime = m.lastCheckTime.addMSecs(1); },
    };
    for (const auto &change : changes) {
        SecurityStatusModel changed = model;
        change(changed);
        EXPECT_NE(changed, model) << changed.toString().toStdString();
    }
    // The text form starts with the verdict and the suspicious list and ends with the task count
    // and check time.
    EXPECT_TRUE(
        model.toString().startsWith(u"SecurityStatusModel(isSecure: false, suspiciousApps: [chrome.exe, obs64.exe]"_s));
    EXPECT_TRUE(model.toString().contains(u"totalRunningTasks: 2, lastCheckTime: "_s));
}

// The tests run inside a QCoreApplication, created before gtest parses the command line.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
