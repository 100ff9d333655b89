#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/ProviderContainer.h"
#include "features/media_manager/data/models/ModelInfoModel.h"
#include "features/media_manager/domain/StorageRepository.h"
#include "features/media_manager/screens/ModelProgressRow.h"
#include "features/media_manager/screens/ModelToDownloadRow.h"

#include <QObject>
#include <QPointer>

namespace exam {

class Clock;
class ModelManagerService;
class ModelFileVerdicts;
class StorageService;

// What the model download screen and view show: it asks the service for the
// model list, checks each file in the models folder, downloads the missing
// or damaged ones one after the other and follows their transfers. The
// screen (`screenMode`) waits for a button after the check; the view starts
// downloading half a second after it. Once the owning item is gone nothing
// further happens (no download started, no callback). The models to download
// and the started downloads reach QML as list models that follow every
// change.
//
// Each start lists the models and checks them again; the view takes the
// verdict of an earlier check for a file unchanged since (ModelFileVerdicts)
// instead of hashing it once more.
//
// Entries of the list that cannot be used are left out with a logged reason
// and named in the error text. Both stop at the first model that fails;
// start() again (the view's retry) checks again and fetches what is still
// missing.
class ModelDownloadController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool screenMode MEMBER _screenMode NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(exam::RecordListModel *modelsToDownload READ modelsToDownloadRows CONSTANT)
    Q_PROPERTY(exam::RecordListModel *progressEntries READ progressRows CONSTANT)
    Q_PROPERTY(int modelCount READ modelCount NOTIFY changed)
    Q_PROPERTY(int finishedCount READ finishedCount NOTIFY changed)
    Q_PROPERTY(double overallProgress READ overallProgress NOTIFY changed)
    Q_PROPERTY(QString overallPercentText READ overallPercentText NOTIFY changed)
    Q_PROPERTY(QString totalSizeText READ totalSizeText NOTIFY changed)
    Q_PROPERTY(QString downloadedSizeText READ downloadedSizeText NOTIFY changed)
    Q_PROPERTY(QString inlineLine READ inlineLine NOTIFY changed)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY changed)
    // Nothing runs and something failed: a retry may start again.
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    // The face for file names, digests and texts holding them: their digits
    // are Latin, whatever the interface's digits.
    Q_PROPERTY(QString latinDigitsFontFamily READ latinDigitsFontFamily CONSTANT)
public:
    // The view's fixed argument of "model_init.error_checking".
    static inline const QString noServerText = QStringLiteral("عدم اتصال به سرور");
    // The view's pause between the check and the first download, and the
    // screen's pause on its last text before it completes.
    static constexpr int downloadPauseMs = 500;
    static constexpr int completePauseMs = 1000;

    explicit ModelDownloadController(QObject *parent = nullptr);
    ~ModelDownloadController() override;

    // Checks the models; the view then downloads on its own.
    Q_INVOKABLE void start();
    // Downloads the models to download, in order (the screen's button).
    Q_INVOKABLE void downloadMissingModels();

    Q_INVOKABLE static QString formatFileSize(qint64 bytes);

    bool checking() const { return _checking; }
    bool downloading() const { return _downloading; }
    QString statusText() const { return _status; }
    QString errorText() const { return _error; }
    QList<ModelInfoModel> modelsToDownload() const { return _toDownload; }
    RecordListModel *modelsToDownloadRows() { return &_toDownloadRows; }
    RecordListModel *progressRows() { return &_progressRows; }
    int modelCount() const { return int(_toDownload.size()); }
    int finishedCount() const;
    double overallProgress() const;
    QString overallPercentText() const;
    qint64 totalDownloadSize() const;
    QString totalSizeText() const { return formatFileSize(totalDownloadSize()); }
    QString downloadedSizeText() const;
    QString inlineLine() const;
    bool hasContent() const { return _checking || _downloading || !_toDownload.isEmpty() || !_error.isEmpty(); }
    bool canRetry() const { return !_checking && !_downloading && !_error.isEmpty(); }
    static QString latinDigitsFontFamily();
    // The entries of the last list that were left out.
    QList<RejectedModel> rejectedModels() const { return _rejected; }

signals:
    void changed();
    // All listed models are in place (or, on the screen, the user is done).
    void completed();

private:
    void ensureServices();
    // One expected download: its listed size and what has arrived so far.
    struct Progress
    {
        QString name;
        double value = 0;
        qint64 received = 0;
        qint64 expected = 0; // announced or listed; 0 when unknown
    };

    void loadAndCheck(std::function<void(Result<QList<ModelInfoModel>>)> done);
    void checkFrom(int index, QList<ModelInfoModel> missing, std::function<void(Result<QList<ModelInfoModel>>)> done);
    void downloadAt(int index);
    void setProgress(const QString &name, double value);
    void followTable();
    void finishChecking(Result<QList<ModelInfoModel>> result);
    void finishDownloads();
    // The failures of this run and the entries left out of the list, one
    // line each; empty when there are none.
    QString problemText() const;
    void updateRows();
    // The path of the model's file in the models folder; none for a name
    // that cannot be one.
    static std::optional<QString> pathOf(const ModelInfoModel &model);
    void recordWhole(const ModelInfoModel &model);

    bool _screenMode = false;
    // Counts the checks started, so that a superseded one starts nothing.
    int _run = 0;
    bool _checking = false;
    bool _downloading = false;
    QString _status;
    QString _error;
    QList<ModelInfoModel> _available;
    QList<RejectedModel> _rejected;
    QList<ModelInfoModel> _toDownload;
    // Texts of the downloads of this run that failed.
    QStringList _failures;
    // Progress by model name, in the order the downloads started.
    QList<Progress> _progress;
    KeyedListModel<ModelToDownloadRow, QString> _toDownloadRows{[](const ModelToDownloadRow &row) { return row.name; },
                                                                this};
    KeyedListModel<ModelProgressRow, QString> _progressRows{[](const ModelProgressRow &row) { return row.name; }, this};
    ProviderSubscription _storage;
    ProviderSubscription _manager;
    QPointer<ModelFileVerdicts> _verdicts;
    QPointer<Clock> _clock;
};

} // namespace exam
