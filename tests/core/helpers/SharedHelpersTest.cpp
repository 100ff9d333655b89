/*
 * Tests small shared helpers. DateHelper turns UTC times into Persian-calendar text and shifted
 * times, using a replaceable UTC-offset source. StringMerge sorts MIME types into categories, and
 * PhoneInputFormatter normalises digits. FileUploadHelper picks files through a FilePicker and
 * checks whether files exist. Helpers that answer later are driven by waitFor, which polls
 * waitUntil until a flag set by the callback turns true; main's QCoreApplication provides the
 * event loop they need. The FixedOffset fixture pins the offset for each case and restores the
 * device default afterwards.
 */
#include "Wait.h"

#include "core/helpers/DateHelper.h"
#include "core/helpers/FileUploadHelper.h"
#include "core/helpers/PhoneInputFormatter.h"
#include "core/helpers/QmlFilePicker.h"
#include "core/helpers/StringMerge.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

// Readable failure output for texts.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

using namespace exam;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The flag is taken by reference, so each poll sees a value a queued callback set after the call
// began.
void waitFor(const bool &done)
{
    ASSERT_TRUE(exam::testing::waitUntil([&] { return done; }));
}

class FixedOffset : public ::testing::Test
{
protected:
    // The offset is captured by value, so the source returns the same fixed seconds on every call,
    // whatever the clock says.
    void setOffset(std::chrono::seconds offset)
    {
        DateHelper::setOffsetSource([offset] { return offset; });
    }
    // Passing nullptr returns DateHelper to the device's own offset, which
    // DefaultOffsetIsTheDevicesOwn relies on.
    void TearDown() override { DateHelper::setOffsetSource(nullptr); }
};

QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// A file picker that answers with a fixed result.
class FixedPicker : public FilePicker
{
public:
    explicit FixedPicker(Result<QStringList> answer)
        : _answer(std::move(answer))
    {
    }
    // Answers synchronously, before pickImages returns.
    void pickImages(Done done) override { done(_answer); }

private:
    Result<QStringList> _answer;
};

using Picked = Result<std::optional<QList<PickedFile>>>;

// Turns the callback into a return value. pickMultipleFiles may answer later, so the helper waits
// on `done`; `result` is optional because Picked has no empty state to start from.
Picked pick(FilePicker &picker)
{
    std::optional<Picked> result;
    bool done = false;
    FileUploadHelper::pickMultipleFiles(picker, [&](Picked r) {
        result = std::move(r);
        done = true;
    });
    waitFor(done);
    return *result;
}

} // namespace

// The expected form is day, month name, two spaces, year in Persian digits, then "|" and HH:MM in
// Latin digits. The offset is added to the UTC input first: 10:35 plus 12600 s (3 h 30 min) gives
// 14:05, the same text as the first case. Likewise 22:00 on 20 March plus 3 h 30 min becomes 01:30
// on 21 March.
TEST_F(FixedOffset, ToDateHH_MM)
{
    const struct
    {
        QDateTime input;
        std::chrono::seconds offset;
        QString expected;
    } cases[] = {
        // 16 October 2024, 14:05 wall-clock: day 25 of Mehr 1403.
        {utc(2024, 10, 16, 14, 5), 0s, u"۲۵ مهر  ۱۴۰۳|14:05"_s},
        {utc(2024, 10, 16, 10, 35), 12600s, u"۲۵ مهر  ۱۴۰۳|14:05"_s},
        // Single-digit day, hour and minute are padded.
        {utc(2024, 3, 24, 9, 7), 0s, u"۰۵ فروردین  ۱۴۰۳|09:07"_s},
        // The offset moves the date across midnight.
        {utc(2024, 3, 20, 22, 0), 12600s, u"۰۲ فروردین  ۱۴۰۳|01:30"_s},
        {utc(2024, 3, 20, 1, 0), -7200s, u"۲۹ اسفند  ۱۴۰۲|23:00"_s},
        // Months 8 and 9 are written without the madda.
        {utc(2024, 11, 1, 0, 0), 0s, u"۱۱ ابان  ۱۴۰۳|00:00"_s},
        {utc(2024, 11, 21, 23, 59), 0s, u"۰۱ اذر  ۱۴۰۳|23:59"_s},
        {utc(2025, 1, 20, 12, 0), 0s, u"۰۱ بهمن  ۱۴۰۳|12:00"_s},
    };
    for (const auto &c : cases) {
        // The offset source is static state, so each case sets its own before converting.
        setOffset(c.offset);
        EXPECT_EQ(DateHelper::toDateHH_MM(c.input), c.expected) << qPrintable(c.input.toString(Qt::ISODate));
    }
}

// Only values marked Qt::UTC are shifted, and the result stays marked UTC with its fields moved:
// 14:05 plus 3600 s gives 15:05. It is not converted to a local time spec.
TEST_F(FixedOffset, ToLocalTime)
{
    setOffset(3600s);
    const QDateTime t = utc(2024, 10, 16, 14, 5);
    const QDateTime shifted = DateHelper::toLocalTime(t);
    EXPECT_EQ(shifted.timeSpec(), Qt::UTC);
    EXPECT_EQ(shifted.time(), QTime(15, 5));

    // Not marked UTC: unchanged, whatever the offset.
    const QDateTime local(QDate(2024, 10, 16), QTime(14, 5), Qt::LocalTime);
    const QDateTime withOffset(QDate(2024, 10, 16), QTime(14, 5), Qt::OffsetFromUTC, 7200);
    EXPECT_EQ(DateHelper::toLocalTime(local), local);
    EXPECT_EQ(DateHelper::toLocalTime(withOffset), withOffset);

    // A zero offset still yields a UTC-marked value with the same fields.
    setOffset(0s);
    EXPECT_EQ(DateHelper::toLocalTime(t), t);
    EXPECT_EQ(DateHelper::toLocalTime(t).timeSpec(), Qt::UTC);
}

// The default uses the offset in force now, not the offset at the given date.
TEST_F(FixedOffset, DefaultOffsetIsTheDevicesOwn)
{
    DateHelper::setOffsetSource(nullptr);
    const QDateTime t = utc(2024, 6, 1, 12, 0);
    EXPECT_EQ(DateHelper::toLocalTime(t), t.addSecs(QDateTime::currentDateTime().offsetFromUtc()));
}

// The category comes from the major type and is case-sensitive: "image/" gives IMAGE,
// "application/" FILE, "video/" VIDEO and "audio/" VOICE. "Image/png", "image" with no slash,
// "xapplication/pdf", an empty string and no value all give OTHER.
TEST(StringMerge, LookupMimeType)
{
    const struct
    {
        std::optional<QString> mime;
        MimeType expected;
    } cases[] = {
        {u"image/png"_s, MimeType::IMAGE},  {u"application/pdf"_s, MimeType::FILE},
        {u"video/mp4"_s, MimeType::VIDEO},  {u"audio/ogg"_s, MimeType::VOICE},
        {u"text/plain"_s, MimeType::OTHER}, {u""_s, MimeType::OTHER},
        {std::nullopt, MimeType::OTHER},    {u"Image/png"_s, MimeType::OTHER},
        {u"image"_s, MimeType::OTHER},      {u"xapplication/pdf"_s, MimeType::OTHER},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringMerge::lookupMimeType(c.mime), c.expected) << qPrintable(c.mime.value_or(u"<none>"_s));
}

// Persian and Arabic-Indic digits, even mixed with ASCII ones, become ASCII digits one for one.
// Every other character, Persian letters included, is kept unchanged.
TEST(PhoneInputFormatter, NormalisesDigits)
{
    const struct
    {
        QString input;
        QString expected;
    } cases[] = {
        {u"۰۹۱۲"_s, u"0912"_s},     {u"٠٩١٢"_s, u"0912"_s},
        {u"۰٩1۲"_s, u"0912"_s},     {u"۳۴۵۶۷۸"_s, u"345678"_s},
        {u"٣٤٥٦٧٨"_s, u"345678"_s}, {u"abc +98 (۹)"_s, u"abc +98 (9)"_s},
        {u"سلام"_s, u"سلام"_s},     {u""_s, u""_s},
    };
    for (const auto &c : cases) {
        const QString out = PhoneInputFormatter::format(c.input);
        EXPECT_EQ(out, c.expected);
        // Because each replacement is one character for one character, the text keeps its length.
        EXPECT_EQ(out.size(), c.input.size()); // the caret stays where it was
    }
}

// Each picked path becomes a PickedFile with its path, file name and size in bytes. A file that no
// longer exists is still listed, with size 0, not dropped.
TEST(FileUploadHelper, PickMultipleFiles)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"a.png"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    const QString missing = dir.filePath(u"gone.jpg"_s);

    FixedPicker picked(success(QStringList{file.fileName(), missing}));
    const Picked result = pick(picked);
    ASSERT_TRUE(result.isRight());
    ASSERT_TRUE(result.right().has_value());
    EXPECT_EQ(*result.right(), (QList<PickedFile>{{file.fileName(), u"a.png"_s, 5}, {missing, u"gone.jpg"_s, 0}}));

    // An empty selection counts as a cancel: a success with no list, unlike an empty list.
    FixedPicker cancelled(success(QStringList()));
    const Picked none = pick(cancelled);
    ASSERT_TRUE(none.isRight());
    EXPECT_FALSE(none.right().has_value());

    // Picker errors get the prefix "FilePickerException: Error picking files: ", unless they
    // already start with "FilePickerException:", in which case they pass through unchanged.
    const struct
    {
        QString error;
        QString expected;
    } failures[] = {
        {u"no portal"_s, u"FilePickerException: Error picking files: no portal"_s},
        {u"FilePickerException: Model file not found"_s, u"FilePickerException: Model file not found"_s},
    };
    for (const auto &f : failures) {
        FixedPicker failing(failure<QStringList>(f.error));
        const Picked failed = pick(failing);
        ASSERT_TRUE(failed.isLeft());
        EXPECT_EQ(failed.left(), f.expected);
    }
}

// pickImages emits openRequested and holds the callback until accept or reject is called.
TEST(FileUploadHelper, QmlFilePickerAnswers)
{
    QTemporaryDir dir;
    QmlFilePicker picker;
    QSignalSpy opened(&picker, &QmlFilePicker::openRequested);

    std::optional<Result<QStringList>> answer;
    picker.pickImages([&](Result<QStringList> r) { answer = std::move(r); });
    ASSERT_EQ(opened.count(), 1);
    // A second request while the dialog is open is refused.
    std::optional<Result<QStringList>> second;
    picker.pickImages([&](Result<QStringList> r) { second = std::move(r); });
    ASSERT_TRUE(second && second->isLeft());

    // Local file URLs become plain paths, and a non-local URL makes the answer a failure. reject
    // gives an empty list, which pickMultipleFiles treats as a cancel.
    picker.accept({QUrl::fromLocalFile(dir.filePath(u"x.png"_s))});
    ASSERT_TRUE(answer && answer->isRight());
    EXPECT_EQ(answer->right(), QStringList{dir.filePath(u"x.png"_s)});

    answer.reset();
    picker.pickImages([&](Result<QStringList> r) { answer = std::move(r); });
    picker.accept({QUrl(u"https://example.org/x.png"_s)});
    ASSERT_TRUE(answer && answer->isLeft());

    answer.reset();
    picker.pickImages([&](Result<QStringList> r) { answer = std::move(r); });
    picker.reject();
    ASSERT_TRUE(answer && answer->isRight());
    EXPECT_TRUE(answer->right().isEmpty());
}

// Only a regular file counts: a directory and an empty path both give false.
TEST(FileUploadHelper, FileExists)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"f.bin"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct
    {
        QString path;
        bool expected;
    } cases[] = {
        {file.fileName(), true},
        {dir.filePath(u"none"_s), false},
        {dir.path(), false},
        {u""_s, false},
    };
    QObject context;
    for (const auto &c : cases) {
        bool done = false;
        // `exists` starts at the opposite of the expected answer, so a callback that never assigns
        // it cannot pass by chance.
        bool exists = !c.expected;
        FileUploadHelper::fileExists(c.path, &context, [&](bool e) {
            exists = e;
            done = true;
        });
        EXPECT_FALSE(done); // completes on the event loop, never inline
        waitFor(done);
        EXPECT_EQ(exists, c.expected) << qPrintable(c.path);
    }
}

// A QCoreApplication must exist before the tests run, because waitUntil and the queued callbacks
// need its event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
