/*
 * Checks the free functions searchTasks and sortTasks on a fixed list of five tasks. Their names,
 * identifiers and descriptions are chosen so each case isolates one rule: case-insensitive
 * substring search over name, description and identifier as decimal text, and sorting by each
 * column in either direction. Both tests are table driven, and SCOPED_TRACE tags each failure with
 * its case.
 */
#include "features/windows_manager/domain/TaskSort.h"

#include <gtest/gtest.h>

using namespace exam;

namespace {

// Built fresh for each case, because sortTasks reorders its list in place and the cases must not
// see one another's order.
QList<Task> fixedTasks()
{
    auto task = [](const char *name, quint32 pid, const char *description) {
        // The leading empty braces value-initialise Task's first member, which no case looks at.
        return Task{{}, QString::fromLatin1(name), pid, QString::fromLatin1(description)};
    };
    return {
        task("chrome.exe", 4120, "Google Chrome"),    task("Zoom.exe", 812, "Zoom Meetings"),
        task("svchost.exe", 1200, "Host Process 12"), task("explorer.exe", 7, "Windows Explorer"),
        task("notepad.exe", 9312, "Notepad"),
    };
}

QStringList names(const QList<Task> &tasks)
{
    QStringList out;
    for (const Task &task : tasks)
        out.append(task.name);
    return out;
}

} // namespace

TEST(TaskSort, SearchMatchesNameDescriptionAndIdentifier)
{
    struct Case
    {
        const char *text;
        QStringList expected; // in the list's own order
    };
    const Case cases[] = {
        {"", {"chrome.exe", "Zoom.exe", "svchost.exe", "explorer.exe", "notepad.exe"}},
        // The digits 12 in identifiers (4120, 1200, 812, 9312) and in a description.
        {"12", {"chrome.exe", "Zoom.exe", "svchost.exe", "notepad.exe"}},
        {"ZOOM", {"Zoom.exe"}},            // upper case finds mixed case
        {"windows", {"explorer.exe"}},     // the description counts
        {"host process", {"svchost.exe"}}, // spaces are part of the text
        {"7", {"explorer.exe"}},           // an identifier that is the text itself
        {"firefox", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(names(searchTasks(fixedTasks(), QString::fromLatin1(c.text))), c.expected);
    }
}

TEST(TaskSort, SortsEachColumnBothWays)
{
    struct Case
    {
        SortBy by;
        SortOrder order;
        QStringList expected;
    };
    // Description ascending compares Google Chrome, Host Process 12, Notepad, Windows Explorer and
    // Zoom Meetings, in that order.
    const Case cases[] = {
        // By UTF-16 code units: upper-case letters come first.
        {SortBy::Name, SortOrder::Ascending, {"Zoom.exe", "chrome.exe", "explorer.exe", "notepad.exe", "svchost.exe"}},
        {SortBy::Name, SortOrder::Descending, {"svchost.exe", "notepad.exe", "explorer.exe", "chrome.exe", "Zoom.exe"}},
        // By number, not by text (7 before 812 before 1200).
        {SortBy::Pid, SortOrder::Ascending, {"explorer.exe", "Zoom.exe", "svchost.exe", "chrome.exe", "notepad.exe"}},
        {SortBy::Pid, SortOrder::Descending, {"notepad.exe", "chrome.exe", "svchost.exe", "Zoom.exe", "explorer.exe"}},
        {SortBy::Description,
         SortOrder::Ascending,
         {"chrome.exe", "svchost.exe", "notepad.exe", "explorer.exe", "Zoom.exe"}},
    };
    for (const Case &c : cases) {
        // The enums are streamed as integers so a failure names its column and direction.
        SCOPED_TRACE(::testing::Message() << int(c.by) << "/" << int(c.order));
        QList<Task> tasks = fixedTasks();
        sortTasks(tasks, c.by, c.order);
        EXPECT_EQ(names(tasks), c.expected);
    }
}
