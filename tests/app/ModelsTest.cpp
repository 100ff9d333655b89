// Every list model the application shows, under QAbstractItemModelTester:
// each is built empty, watched, then filled through its own code path.
#include "ListExamRepository.h"
#include "ManualClock.h"
#include "StorageFixture.h"

#include "core/localization/Translator.h"
#include "core/time/ServerClock.h"
#include "features/exam/domain/ExamCatalogueRows.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/home/domain/MenuProvider.h"
#include "features/media_manager/screens/ModelDownloadController.h"
#include "features/ticket/domain/TicketBoard.h"
#include "features/ticket/domain/TicketProvider.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;
using Mode = QAbstractItemModelTester::FailureReportingMode;

namespace {

// Reads one row's value for a role given by name, via roleOf, and turns it into text.
QString cell(RecordListModel &rows, int row, const QByteArray &role)
{
    return rows.data(rows.index(row), rows.roleOf(role)).toString();
}

class ModelDownloadRowsTest : public exam::testing::StorageFixture
{
protected:
    // Collects every row's value for one role as text, in row order.
    static QStringList column(RecordListModel &rows, const QByteArray &role)
    {
        QStringList values;
        for (int row = 0; row < rows.rowCount(); ++row)
            values.append(rows.data(rows.index(row), rows.roleOf(role)).toString());
        return values;
    }
};

} // namespace

TEST(MenuRows, NoEntriesIsAnEmptyList)
{
    // No entries give no rows, and rowCount and count must agree at zero; the Fatal tester aborts
    // on any breach of the model contract as the model changes.
    MenuProvider menu({});
    QAbstractItemModelTester tester(menu.items(), Mode::Fatal);
    EXPECT_EQ(menu.items()->rowCount(), 0);
    EXPECT_EQ(menu.items()->count(), 0);
}

TEST(MenuRows, TheRailShowsEveryEntryWithItsTitleGlyphAndRoute)
{
    MenuItems entries;
    // The default MenuItems are expected to give exactly the two rows below.
    MenuProvider menu(entries.items());
    RecordListModel &rows = *menu.items();
    QAbstractItemModelTester tester(&rows, Mode::Fatal);

    // The roles the rail's delegate declares.
    for (const QByteArray role : {"title", "glyph", "route", "record"})
        EXPECT_TRUE(rows.roleNames().values().contains(role)) << role.constData();
    const struct
    {
        QString title;
        QString glyph;
        QString route;
    } expected[] = {
        {u"آزمون ها"_s, u"grid_view"_s, u"home"_s},
        {u"تیکت"_s, u"request_page"_s, u"/ticketRoute"_s},
    };
    ASSERT_EQ(rows.rowCount(), std::size(expected));
    for (int row = 0; row < rows.rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(rows, row, "title"), expected[row].title);
        EXPECT_EQ(cell(rows, row, "glyph"), expected[row].glyph);
        EXPECT_EQ(cell(rows, row, "route"), expected[row].route);
        // The record role carries the whole MenuRow, whose route must match the value of the
        // separate route role.
        EXPECT_EQ(rows.data(rows.index(row), RecordListModel::RecordRole).value<MenuRow>().route, expected[row].route);
    }
    // Picking a destination changes the selection, never the rows.
    menu.setSelectedRailIndex(1);
    EXPECT_EQ(rows.rowCount(), std::size(expected));
    EXPECT_EQ(menu.selectedTitle(), expected[1].title);
}

// The catalogue's three lists (every exam, the selected tab's, the blank rows
// shown before the first answer), from no list to one of each kind of exam.
TEST(ExamRows, EveryCatalogueListFromNoneToSome)
{
    // A manual clock fixed at 9:00 UTC, so exam times below are exact minute offsets from it.
    const QDateTime start(QDate(2024, 10, 16), QTime(9, 0), Qt::UTC);
    exam::testing::ManualClock device{start};
    exam::testing::ListExamRepository repository;
    ExamProvider provider([&] { return &repository; }, std::make_shared<ServerClock>(&device));
    ExamCatalogueRows rows(&provider, &device);
    QAbstractItemModelTester all(rows.allRows(), Mode::Fatal);
    QAbstractItemModelTester tab(rows.tabRows(), Mode::Fatal);
    QAbstractItemModelTester blank(rows.blankRows(), Mode::Fatal);
    EXPECT_EQ(rows.allRows()->rowCount(), 0);
    EXPECT_EQ(rows.tabRows()->rowCount(), 0);
    // Before any exams arrive, the blank list already holds three placeholder rows.
    EXPECT_EQ(rows.blankRows()->rowCount(), 3);

    // Builds an exam whose start and end are given in minutes from the fixed start time.
    const auto exam = [&](qint64 id, qint64 startMinutes, qint64 endMinutes) {
        ExamModel model;
        model.id = id;
        model.title = u"exam %1"_s.arg(id);
        model.startDate = start.addSecs(startMinutes * 60);
        model.endDate = start.addSecs(endMinutes * 60);
        return model;
    };
    // Exam 1 runs from 8:30 to 9:30 and is under way, exam 2 runs from 10:00 to 11:00, and exam 3
    // ended at 8:00.
    repository.exams = QList<ExamModel>{exam(1, -30, 30), exam(2, 60, 120), exam(3, -120, -60)};
    provider.getExams();
    EXPECT_EQ(rows.allRows()->rowCount(), 3);
    EXPECT_EQ(cell(*rows.tabRows(), 0, "title"), u"exam 1"_s);
    // After 61 minutes the clock reads 10:01: exam 1 has ended and exam 2 has begun, so the tab's
    // first row changes without another getExams call.
    device.advance(61 * exam::testing::minuteMs);
    EXPECT_EQ(cell(*rows.tabRows(), 0, "title"), u"exam 2"_s);
}

// The ticket screens' two lists: the staff's users and the tickets with
// their answers, from none to some, then changed row by row.
TEST(TicketRows, UsersAndMessagesFromNoneToSome)
{
    // Answers every request at once, inside the call, so the provider and board are already
    // updated when each call returns.
    class Answering : public TicketRepository
    {
    public:
        QList<ConversationModel> conversations;
        QList<TicketModel> tickets;
        void getTickets(Reply<QList<ConversationModel>> reply) override { reply(success(conversations)); }
        void getUsersTickets(std::optional<qint64>, Reply<QList<TicketModel>> reply) override
        {
            reply(success(tickets));
        }
        void createTicket(qint64, const TicketModel &ticket, Reply<TicketModel> reply) override
        {
            reply(success(ticket));
        }
        void createTicketAnswer(qint64 id, const AnswerTicketModel &answer, Reply<AnswerTicketModel> reply) override
        {
            AnswerTicketModel created = answer;
            // A created answer gets id 50 and the ticket id it was posted to.
            created.id = 50;
            created.ticketId = id;
            reply(success(created));
        }
    } repository;
    TicketProvider provider(&repository);
    TicketBoard board(&provider, nullptr);
    QAbstractItemModelTester users(board.users(), Mode::Fatal);
    QAbstractItemModelTester messages(board.messages(), Mode::Fatal);
    EXPECT_EQ(board.users()->rowCount(), 0);
    EXPECT_EQ(board.messages()->rowCount(), 0);

    const auto user = [](qint64 id, const QString &name) {
        UserModel u;
        u.id = id;
        u.firstName = name;
        return u;
    };
    const auto ticket = [](qint64 id, const QString &subject) {
        TicketModel t;
        t.id = id;
        t.subject = subject;
        return t;
    };
    ConversationModel first;
    first.user = user(1, u"a"_s);
    first.ticket = ticket(1, u"one"_s);
    ConversationModel second;
    second.user = user(2, u"b"_s);
    // Three conversations for two users, with the first repeated, must give two user rows.
    repository.conversations = {first, second, first};
    repository.tickets = {ticket(1, u"one"_s), ticket(2, u"two"_s)};
    provider.getTickets();
    EXPECT_EQ(board.users()->rowCount(), 2);
    EXPECT_EQ(cell(*board.users(), 0, "fullName"), u"a  "_s);
    provider.selectedConversation(first);
    provider.getUsersTickets();
    // The selected conversation's two tickets become two message rows, in the repository's order.
    EXPECT_EQ(board.messages()->rowCount(), 2);
    EXPECT_EQ(cell(*board.messages(), 1, "text"), u"two"_s);

    AnswerTicketModel answer;
    answer.content = u"ok"_s;
    provider.createTicketAnswer(1, answer);
    // The new answer is placed at row 0, pushing ticket "one" to row 1; a created ticket is then
    // appended as the fourth row, at index 3.
    ASSERT_EQ(board.messages()->rowCount(), 3);
    EXPECT_EQ(cell(*board.messages(), 0, "text"), u"ok"_s);
    EXPECT_EQ(cell(*board.messages(), 1, "text"), u"one"_s);
    provider.createTicket(ticket(3, u"three"_s));
    EXPECT_EQ(cell(*board.messages(), 3, "text"), u"three"_s);
}

// Both lists, watched by the model tester from empty through the check and
// every download step to filled.
TEST_F(ModelDownloadRowsTest, TheModelsToDownloadAndTheStartedDownloadsFollowTheController)
{
    ModelDownloadController controller;
    // screenMode is set through the meta-object before start.
    controller.setProperty("screenMode", true);
    RecordListModel &toDownload = *controller.modelsToDownloadRows();
    RecordListModel &progress = *controller.progressRows();
    QAbstractItemModelTester toDownloadTester(&toDownload, Mode::Fatal);
    QAbstractItemModelTester progressTester(&progress, Mode::Fatal);
    EXPECT_EQ(toDownload.rowCount(), 0);
    EXPECT_EQ(progress.rowCount(), 0);

    controller.start();
    // start runs the check asynchronously; the lists are read only once checking has ended, and
    // only if no error was reported.
    ASSERT_TRUE(exam::testing::waitUntil([&] { return !controller.checking(); }));
    ASSERT_EQ(controller.errorText(), QString());
    const QStringList names{u"yolov8n-face-320-fp16.onnx"_s, u"recognition-fp16.onnx"_s, u"silero_vad.onnx"_s};
    EXPECT_EQ(column(toDownload, "name"), names);
    QStringList sizes;
    for (const ModelInfoModel &model : controller.modelsToDownload())
        sizes.append(ModelDownloadController::formatFileSize(model.size.value_or(0)));
    EXPECT_EQ(column(toDownload, "sizeText"), sizes);
    EXPECT_EQ(progress.rowCount(), 0);

    controller.downloadMissingModels();
    // After the download every started row shows 100.0% text and a progress value of exactly 1.0.
    ASSERT_TRUE(exam::testing::waitUntil([&] { return !controller.downloading(); }));
    ASSERT_EQ(controller.errorText(), QString());
    EXPECT_EQ(column(progress, "name"), names);
    EXPECT_EQ(column(progress, "percentText"), QStringList(names.size(), u"100.0%"_s));
    for (int row = 0; row < progress.rowCount(); ++row)
        EXPECT_EQ(progress.data(progress.index(row), progress.roleOf("progress")).toDouble(), 1.0);
    // The list of what had to be downloaded stays until the next check.
    EXPECT_EQ(column(toDownload, "name"), names);
}

// The download view's numbers in the Persian interface: percentages with the
// Persian percent sign, counts and sizes in Persian digits.
TEST_F(ModelDownloadRowsTest, TheDownloadViewsNumbersAreInPersianDigits)
{
    // The locale is switched to Persian before the controller is made, and is set back to en_US at
    // the end for the tests that follow.
    ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));
    ModelDownloadController controller;
    controller.setProperty("screenMode", true);
    controller.start();
    ASSERT_TRUE(exam::testing::waitUntil([&] { return !controller.checking(); }));
    ASSERT_EQ(controller.errorText(), QString());
    EXPECT_EQ(controller.overallPercentText(), u"۰٪"_s);
    controller.downloadMissingModels();
    ASSERT_TRUE(exam::testing::waitUntil([&] { return !controller.downloading(); }));
    ASSERT_EQ(controller.errorText(), QString());
    RecordListModel &progress = *controller.progressRows();
    EXPECT_EQ(column(progress, "percentText"), QStringList(progress.rowCount(), u"۱۰۰٫۰٪"_s));
    EXPECT_EQ(controller.overallPercentText(), u"۱۰۰٪"_s);
    // The inline line must equal the translation filled with the overall percent as argument 0 and
    // the count 3 as arguments 1 and 2.
    EXPECT_EQ(controller.inlineLine(), Translator::instance().t(u"model_init.downloading_model"_s,
                                                                {{u"0"_s, u"۱۰۰٪"_s}, {u"1"_s, 3}, {u"2"_s, 3}}));
    EXPECT_TRUE(controller.inlineLine().contains(u"(۳/۳)"_s)) << controller.inlineLine().toStdString();
    // Static, so the pattern is compiled once; any ASCII digit in a size text fails the check.
    static const QRegularExpression latinDigit(u"[0-9]"_s);
    for (const QString &size : column(progress, "bytesText") + column(*controller.modelsToDownloadRows(), "sizeText")
                                   + QStringList{controller.totalSizeText(), controller.downloadedSizeText()})
        EXPECT_FALSE(size.contains(latinDigit)) << size.toStdString();
    ASSERT_TRUE(Translator::instance().setLocale(u"en_US"_s));
}
