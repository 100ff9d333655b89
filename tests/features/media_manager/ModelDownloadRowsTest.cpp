/*
 * Checks the two RecordListModels that ModelDownloadController exposes: the models still to
 * download and the downloads that have started. Both are watched by QAbstractItemModelTester in
 * Fatal mode, which stops the test at any inconsistent row signal. The controller's check and
 * download run asynchronously, so each step waits on the checking or downloading flag.
 */
#include "StorageFixture.h"

#include "features/media_manager/screens/ModelDownloadController.h"

#include <QAbstractItemModelTester>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

class ModelDownloadRowsTest : public StorageFixture
{
protected:
    // Reads one role, looked up by name through roleOf, from every row in order, giving a whole
    // column to compare.
    static QStringList column(RecordListModel &rows, const QByteArray &role)
    {
        QStringList values;
        for (int row = 0; row < rows.rowCount(); ++row)
            values.append(rows.data(rows.index(row), rows.roleOf(role)).toString());
        return values;
    }
};

} // namespace

// Both lists, watched by the model tester from empty through the check and
// every download step to filled.
TEST_F(ModelDownloadRowsTest, TheModelsToDownloadAndTheStartedDownloadsFollowTheController)
{
    ModelDownloadController controller;
    // Set through the property system, as QML would set it.
    controller.setProperty("screenMode", true);
    RecordListModel &toDownload = *controller.modelsToDownloadRows();
    RecordListModel &progress = *controller.progressRows();
    QAbstractItemModelTester toDownloadTester(&toDownload, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester progressTester(&progress, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(toDownload.rowCount(), 0);
    EXPECT_EQ(progress.rowCount(), 0);

    controller.start();
    // start() only begins the check. Rows are read after checking turns false and the error text
    // is empty.
    ASSERT_TRUE(waitUntil([&] { return !controller.checking(); }));
    ASSERT_EQ(controller.errorText(), QString());
    const QStringList names{u"yolov8n-face-320-fp16.onnx"_s, u"recognition-fp16.onnx"_s, u"silero_vad.onnx"_s};
    EXPECT_EQ(column(toDownload, "name"), names);
    QStringList sizes;
    for (const ModelInfoModel &model : controller.modelsToDownload())
        sizes.append(ModelDownloadController::formatFileSize(model.size.value_or(0)));
    EXPECT_EQ(column(toDownload, "sizeText"), sizes);
    EXPECT_EQ(progress.rowCount(), 0);

    controller.downloadMissingModels();
    ASSERT_TRUE(waitUntil([&] { return !controller.downloading(); }));
    ASSERT_EQ(controller.errorText(), QString());
    EXPECT_EQ(column(progress, "name"), names);
    // Every finished row shows one decimal, "100.0%", with a progress role of exactly 1.0.
    EXPECT_EQ(column(progress, "percentText"), QStringList(names.size(), u"100.0%"_s));
    for (int row = 0; row < progress.rowCount(); ++row)
        EXPECT_EQ(progress.data(progress.index(row), progress.roleOf("progress")).toDouble(), 1.0);
    // The list of what had to be downloaded stays until the next check.
    EXPECT_EQ(column(toDownload, "name"), names);
}
