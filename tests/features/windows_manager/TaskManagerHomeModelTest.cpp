/*
 * Tests TaskManagerHomeModel through its public calls and signals. The first case runs it against
 * the real LinuxTaskManager: it spawns a sleep child, finds it, searches for it and ends it. The
 * second runs a script through runTask to check how one command line is split into arguments. The
 * third feeds fixed tasks through showTasks with no manager and checks header sorting. QSignalSpy
 * catches the signals, and waitUntil and drainEvents let asynchronous work finish before each
 * check.
 */
#include "Wait.h"

#include "features/windows_manager/data/LinuxTaskManager.h"
#include "features/windows_manager/screens/TaskManagerHomeModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exam;
using exam::testing::drainEvents;
using exam::testing::waitUntil;

namespace {

// Builds a model over the real Linux process list. The owner passed as parent deletes the model
// when the test ends, and the middle argument is left null.
TaskManagerHomeModel *linuxModel(QObject *parent)
{
    return new TaskManagerHomeModel(TaskManager(std::make_shared<LinuxTaskManager>()), nullptr, parent);
}

// True when any shown row, after the current search and sort, has the given process identifier.
bool shows(const TaskManagerHomeModel &model, quint32 pid)
{
    const QList<TaskRow> &rows = model.shownRows();
    return std::any_of(rows.begin(), rows.end(), [pid](const TaskRow &row) { return row.pid == pid; });
}

// Collects the shown rows' names in display order, so a whole sort or search result can be
// compared as one list.
QStringList shownNames(const TaskManagerHomeModel &model)
{
    QStringList names;
    for (const TaskRow &row : model.shownRows())
        names.append(row.name);
    return names;
}

} // namespace

TEST(TaskManagerHomeModel, EndsASpawnedChildAndShowsTheWholeListAgain)
{
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    ASSERT_TRUE(child.waitForStarted());
    // Cast to quint32 so it compares directly with TaskRow::pid in shows().
    const auto pid = static_cast<quint32>(child.processId());

    QObject owner;
    TaskManagerHomeModel *model = linuxModel(&owner);
    QSignalSpy messages(model, &TaskManagerHomeModel::message);
    QSignalSpy ended(model, &TaskManagerHomeModel::taskEnded);
    model->open();
    // The list is read asynchronously, so this waits for the first load and for the child to
    // appear. The row count at that point is the baseline that shows the search below really
    // filtered.
    ASSERT_TRUE(waitUntil([&] { return model->loaded() && shows(*model, pid); }));
    const qsizetype everything = model->shownRows().size();

    // The search keeps only the child; ending it shows the whole new list,
    // though the search text stays.
    model->search(QString::number(pid));
    ASSERT_TRUE(shows(*model, pid));
    // Fewer rows than before proves the search filtered the list, not just that the child is
    // somewhere in it.
    ASSERT_LT(model->shownRows().size(), everything);
    model->endTask(pid, QStringLiteral("sleep"));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Task \"sleep\" ended successfully"));
    EXPECT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning; }));
    // CrashExit means the child was stopped by a signal rather than exiting on its own after its
    // sleep.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // Checks for more than one row rather than the earlier count, because other processes may
    // start or stop in the meantime.
    EXPECT_TRUE(waitUntil([&] { return model->shownRows().size() > 1; }));
    EXPECT_EQ(model->searchText(), QString::number(pid));

    // A refused end leaves the list as it was and says so.
    const QList<TaskRow> before = model->shownRows();
    model->endTask(0, QStringLiteral("group"));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
    EXPECT_FALSE(ended.at(1).at(0).toBool());
    EXPECT_EQ(messages.last().at(0).toString(), QStringLiteral("Failed to end task \"group\""));
    // Runs pending events so that any queued refresh would land before the rows are compared with
    // the copy taken above.
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(model->shownRows(), before);
}

TEST(TaskManagerHomeModel, RunsAProgramWithSpacesAndQuotesInItsArguments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("with space")));
    const QString script = dir.filePath(QStringLiteral("with space/print args.sh"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes each argument it receives on its own line into a file named after
        // itself plus .out, so the test can read back exactly how the command was split.
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
    }
    // Owner execute permission lets the script's path be started directly as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // This file would be created only if the $(touch ...) text were ever run by a shell, so its
    // absence is checked at the end.
    const QString injected = dir.filePath(QStringLiteral("injected"));

    QObject owner;
    TaskManagerHomeModel *model = linuxModel(&owner);
    QSignalSpy succeeded(model, &TaskManagerHomeModel::runSucceeded);
    QSignalSpy failed(model, &TaskManagerHomeModel::runFailed);
    QSignalSpy messages(model, &TaskManagerHomeModel::message);

    // Double quotes keep spaces together, three of them stand for a quote,
    // and shell syntax reaches the program as plain text.
    const QString command = u'"' + script
                            + QStringLiteral("\" \"two words\" plain \"say \"\"\"hi\"\"\" now\" \"$(touch ") + injected
                            + QStringLiteral(")\" ;");
    // Traced case by case: the quoted script path stays one program path despite its spaces; "two
    // words" becomes one argument; plain stays plain; "say """hi""" now" becomes say "hi" now; the
    // $(touch ...) and ; parts arrive unchanged.
    model->runTask(command);
    ASSERT_TRUE(waitUntil([&] { return succeeded.count() == 1; }));
    EXPECT_EQ(succeeded.at(0).at(0).toString(), command);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Task \"%1\" started successfully").arg(command));
    QFile out(script + QStringLiteral(".out"));
    // The script runs on its own after runSucceeded fires, so this waits until its output exists,
    // is not empty and can be opened.
    ASSERT_TRUE(waitUntil([&] { return out.exists() && out.size() > 0 && out.open(QIODevice::ReadOnly); }));
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList arguments = QString::fromUtf8(out.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(arguments,
              (QStringList{QStringLiteral("two words"), QStringLiteral("plain"), QStringLiteral("say \"hi\" now"),
                           QStringLiteral("$(touch ") + injected + u')', QStringLiteral(";")}));
    EXPECT_FALSE(QFile::exists(injected));

    // A name that starts nothing fails; an empty one does nothing at all.
    model->runTask(QStringLiteral("no-such-program-for-exam --help"));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("no-such-program-for-exam --help"));
    // An empty command emits neither signal, so after draining events the total stays at the one
    // success and the one failure above.
    model->runTask(QString());
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(succeeded.count() + failed.count(), 2);
}

TEST(TaskManagerHomeModel, HeadersSortTheShownTasksAndPressedAgainReverse)
{
    QObject owner;
    // A null TaskManager is enough here because rows come only from showTasks, and nothing is read
    // from the system.
    TaskManagerHomeModel model(TaskManager(nullptr), nullptr, &owner);
    // The rows stay a well-formed model from empty through every reorder.
    QAbstractItemModelTester tester(model.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.showTasks({Task{{}, QStringLiteral("chrome.exe"), 30, QStringLiteral("b")},
                     Task{{}, QStringLiteral("Zoom.exe"), 20, QStringLiteral("c")},
                     Task{{}, QStringLiteral("code.exe"), 10, QStringLiteral("a")}},
                    false);
    // The first order is by name ascending, by UTF-16 code units, so the upper-case Z sorts first.
    EXPECT_EQ(shownNames(model), (QStringList{"Zoom.exe", "chrome.exe", "code.exe"}));

    // The text c matches all three tasks: chrome.exe and code.exe by name, and Zoom.exe by its
    // description c. So the sorts below order the whole list.
    model.search(QStringLiteral("c"));
    model.sortByColumn(SortBy::Name); // the current column: reversed
    EXPECT_EQ(model.sortOrder(), SortOrder::Descending);
    EXPECT_EQ(shownNames(model), (QStringList{"code.exe", "chrome.exe", "Zoom.exe"}));
    model.sortByColumn(SortBy::Pid); // a new column: ascending
    EXPECT_EQ(model.sortOrder(), SortOrder::Ascending);
    // By identifier ascending: code.exe 10, Zoom.exe 20, chrome.exe 30.
    EXPECT_EQ(shownNames(model), (QStringList{"code.exe", "Zoom.exe", "chrome.exe"}));
    model.search(QStringLiteral("co"));
    // Narrowing the search keeps the identifier order and drops the rows that no longer match.
    EXPECT_EQ(shownNames(model), (QStringList{"code.exe"}));
}
