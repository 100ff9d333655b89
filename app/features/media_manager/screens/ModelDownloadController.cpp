#include "features/media_manager/screens/ModelDownloadController.h"

#include "core/localization/Translator.h"
#include "core/time/ClockProviders.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/ModelManagerService.h"
#include "features/media_manager/domain/StorageService.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString modelText(const QString &key, const QVariantList &arguments = {})
{
    QVariantMap map;
    for (int i = 0; i < arguments.size(); ++i)
        map.insert(QString::number(i), arguments.at(i));
    return Translator::instance().t(QStringLiteral("model_init.") + key, map);
}

QString nameOf(const ModelInfoModel &model)
{
    return model.name.value_or(QStringLiteral("-"));
}

QString percentText(double fraction)
{
    return QString::number(fraction * 100.0, 'f', 1) + QLatin1Char('%');
}

} // namespace

ModelDownloadController::ModelDownloadController(QObject *parent)
    : QObject(parent)
{
    connect(this, &ModelDownloadController::changed, this, &ModelDownloadController::updateRows);
}

ModelDownloadController::~ModelDownloadController() = default;

void ModelDownloadController::ensureServices()
{
    // QML makes the controller: it takes what it uses from the application's
    // container here, once.
    ProviderContainer *container = ProviderContainer::current();
    if (!container || _storage.isActive())
        return;
    QPointer<ModelDownloadController> self(this);
    _storage = container->listen(storageServiceProvider, [self] {
        if (self)
            self->followTable();
    });
    _manager = container->watch(modelManagerServiceProvider);
    _clock = container->read(clockProvider);
}

QString ModelDownloadController::formatFileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1'048'576)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    if (bytes < 1'073'741'824)
        return QString::number(double(bytes) / 1'048'576.0, 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(bytes) / 1'073'741'824.0, 'f', 1) + QStringLiteral(" GB");
}

void ModelDownloadController::start()
{
    ensureServices();
    _checking = true;
    if (_screenMode)
        _status = modelText(QStringLiteral("checking_models"));
    _error.clear();
    emit changed();
    QPointer<ModelDownloadController> self(this);
    loadAndCheck([self](Result<QList<ModelInfoModel>> result) {
        if (self)
            self->finishChecking(std::move(result));
    });
}

void ModelDownloadController::finishChecking(Result<QList<ModelInfoModel>> result)
{
    _checking = false;
    if (result.isLeft()) {
        _error = modelText(QStringLiteral("error_checking"), {_screenMode ? result.left() : noServerText});
        emit changed();
        return;
    }
    _toDownload = result.right();
    QPointer<ModelDownloadController> self(this);
    if (_screenMode) {
        if (!_toDownload.isEmpty()) {
            _status = modelText(QStringLiteral("download_required"), {int(_toDownload.size())});
            emit changed();
            return;
        }
        _status = modelText(QStringLiteral("all_models_ready"));
        emit changed();
        if (_clock)
            _clock->callAfter(completePauseMs, this, [this] { emit completed(); });
        return;
    }
    emit changed();
    if (_toDownload.isEmpty()) {
        emit completed();
        return;
    }
    if (_clock)
        _clock->callAfter(downloadPauseMs, this, [this] { downloadMissingModels(); });
}

void ModelDownloadController::loadAndCheck(std::function<void(Result<QList<ModelInfoModel>>)> done)
{
    auto *storage = _storage.get<StorageService>();
    if (!storage)
        return done(failure<QList<ModelInfoModel>>(Translator::instance().t(u"errors.transferTableUnavailable"_s)));
    QPointer<ModelDownloadController> self(this);
    storage->getAvailableModels([self, done = std::move(done)](Result<QList<ModelInfoModel>> result) {
        if (!self)
            return;
        if (result.isLeft()) {
            const QString loading = QStringLiteral("Exception: ")
                                    + modelText(QStringLiteral("error_loading_models"),
                                                {self->_screenMode ? result.left() : QString()});
            return done(failure<QList<ModelInfoModel>>(
                QStringLiteral("Exception: ") + modelText(QStringLiteral("error_server_connection"), {loading})));
        }
        self->_available = result.right();
        self->checkFrom(0, {}, done);
    });
}

void ModelDownloadController::checkFrom(int index, QList<ModelInfoModel> missing,
                                        std::function<void(Result<QList<ModelInfoModel>>)> done)
{
    if (index >= _available.size())
        return done(success(std::move(missing)));
    auto *manager = _manager.get<ModelManagerService>();
    if (!manager)
        return done(failure<QList<ModelInfoModel>>(Translator::instance().t(u"errors.modelManagerUnavailable"_s)));
    const ModelInfoModel model = _available.at(index);
    QPointer<ModelDownloadController> self(this);
    manager->verifyModel(model.sha1.value_or(QString()), nameOf(model),
                         [self, index, model, missing, done](ModelVerificationResult verified) mutable {
                             if (!self)
                                 return;
                             if (!verified.exists || !verified.isValid)
                                 missing.append(model);
                             self->checkFrom(index + 1, std::move(missing), std::move(done));
                         });
}

void ModelDownloadController::downloadMissingModels()
{
    ensureServices();
    _downloading = true;
    if (_screenMode)
        _status = modelText(QStringLiteral("starting_download"));
    _progress.clear();
    _error.clear();
    emit changed();
    downloadAt(0);
}

void ModelDownloadController::downloadAt(int index)
{
    if (index >= _toDownload.size()) {
        _downloading = false;
        if (!_screenMode) {
            emit changed();
            emit completed();
            return;
        }
        _status = modelText(QStringLiteral("download_complete"));
        emit changed();
        if (_clock)
            _clock->callAfter(completePauseMs, this, [this] { emit completed(); });
        return;
    }
    const ModelInfoModel model = _toDownload.at(index);
    const QString name = nameOf(model);
    if (_screenMode)
        _status = modelText(QStringLiteral("downloading_model"), {name, index + 1, int(_toDownload.size())});
    setProgress(name, 0.0);
    emit changed();
    auto *manager = _manager.get<ModelManagerService>();
    if (!manager) {
        _downloading = false;
        _error = modelText(QStringLiteral("download_error"),
                           {Translator::instance().t(u"errors.modelManagerUnavailable"_s)});
        emit changed();
        return;
    }
    QPointer<ModelDownloadController> self(this);
    manager->downloadAndVerifyModelWithStreaming(model, [self, index, name](const Result<bool> &result) {
        if (!self)
            return;
        if (result.isLeft()) {
            self->_downloading = false;
            if (self->_screenMode) {
                self->_error = modelText(QStringLiteral("download_failed"), {name, result.left()});
            } else {
                // The view takes the plural form for one model.
                QVariantMap args{{QStringLiteral("0"), name}, {QStringLiteral("1"), result.left()}};
                const QString one = QStringLiteral("model_init.download_failed.one");
                QString text = Translator::instance().t(one, args);
                if (text == one)
                    text = Translator::instance().t(QStringLiteral("model_init.download_failed.other"), args);
                self->_error = text;
            }
            emit self->changed();
            return;
        }
        self->setProgress(name, 1.0);
        self->downloadAt(index + 1);
    });
}

void ModelDownloadController::setProgress(const QString &name, double value)
{
    for (auto &entry : _progress) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    _progress.append({name, value});
}

void ModelDownloadController::followTable()
{
    auto *storage = _storage.get<StorageService>();
    if (!storage || _progress.isEmpty())
        return;
    bool raised = false;
    for (const ItemStorageState &task : storage->state().getTasksByStatus()) {
        if (task.storageMode != StorageMode::download || !task.modelName || task.progress <= 0)
            continue;
        // Only that model's own transfer moves its entry, never past 100 %;
        // without an announced length the listed size stands in.
        double value = task.progress;
        if (task.totalBytes.value_or(0) <= 0) {
            const auto model = std::find_if(_toDownload.cbegin(), _toDownload.cend(),
                                            [&](const ModelInfoModel &m) { return m.name == task.modelName; });
            const qint64 size = model != _toDownload.cend() ? model->size.value_or(0) : 0;
            value = size > 0 ? double(task.receivedBytes.value_or(0)) / double(size) : 0.0;
        }
        value = std::min(value, 1.0);
        for (auto &entry : _progress) {
            if (entry.first == *task.modelName && entry.second < value) {
                entry.second = value;
                raised = true;
            }
        }
    }
    if (raised)
        emit changed();
}

void ModelDownloadController::updateRows()
{
    QList<ModelToDownloadRow> toDownload;
    for (const ModelInfoModel &model : std::as_const(_toDownload)) {
        const qint64 size = model.size.value_or(0);
        toDownload.append(ModelToDownloadRow{nameOf(model), size, formatFileSize(size)});
    }
    _toDownloadRows.setItems(std::move(toDownload));

    QList<ModelProgressRow> progress;
    for (const auto &[name, value] : std::as_const(_progress))
        progress.append(ModelProgressRow{name, value, percentText(value)});
    _progressRows.setItems(std::move(progress));
}

int ModelDownloadController::finishedCount() const
{
    return int(std::count_if(_progress.cbegin(), _progress.cend(), [](const auto &e) { return e.second >= 1.0; }));
}

double ModelDownloadController::overallProgress() const
{
    if (_toDownload.isEmpty())
        return 1.0;
    if (_progress.isEmpty())
        return 0.0;
    double weighted = 0;
    double total = 0;
    for (const ModelInfoModel &model : _toDownload) {
        const double size = double(model.size.value_or(0));
        double value = 0;
        for (const auto &[name, entry] : _progress)
            if (name == nameOf(model))
                value = entry;
        weighted += size * value;
        total += size;
    }
    return total > 0 ? weighted / total : 0.0;
}

QString ModelDownloadController::overallPercentText() const
{
    return QString::number(int(std::trunc(overallProgress() * 100.0))) + QLatin1Char('%');
}

qint64 ModelDownloadController::totalDownloadSize() const
{
    qint64 total = 0;
    for (const ModelInfoModel &model : _toDownload)
        total += model.size.value_or(0);
    return total;
}

QString ModelDownloadController::downloadedSizeText() const
{
    return formatFileSize(qRound64(double(totalDownloadSize()) * overallProgress()));
}

QString ModelDownloadController::inlineLine() const
{
    return modelText(QStringLiteral("downloading_model"), {overallPercentText(), int(_progress.size()), modelCount()});
}

} // namespace exam
