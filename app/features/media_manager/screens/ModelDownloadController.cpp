/*
 * Drives the model download screen and view from QML. It checks the listed models against local
 * files, downloads the missing ones one at a time and exposes status, error lines and progress
 * rows. `start` loads the listing, `checkFrom` verifies one model after another, and
 * `finishChecking` reports what is missing; the view then starts `downloadMissingModels` itself
 * after a pause, while the screen waits for a separate call. `downloadAt` chains one model after
 * another and stops at the first failure. `followTable` tracks the storage table's byte counts,
 * and every `changed` rebuilds the rows.
 */
#include "features/media_manager/screens/ModelDownloadController.h"

#include "core/localization/Translator.h"
#include "core/time/ClockProviders.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/data/ModelFileRules.h"
#include "features/media_manager/data/ModelTexts.h"
#include "features/media_manager/domain/ModelFileVerdicts.h"
#include "features/media_manager/domain/ModelManagerService.h"
#include "features/media_manager/domain/StorageService.h"
#include "util/fonts/FontLoader.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString modelText(const QString &key, const QVariantList &arguments = {})
{
    // Every key is looked up under the "model_init." prefix.
    return ModelTexts::t(QStringLiteral("model_init.") + key, arguments);
}

QString nameOf(const ModelInfoModel &model)
{
    // An unnamed model shows as "-". Names are also the keys of the progress entries.
    return model.name.value_or(QStringLiteral("-"));
}

QString count(qsizetype n)
{
    return Translator::instance().number(double(n));
}

QString reasonText(RejectedModel::Reason reason)
{
    switch (reason) {
    case RejectedModel::Reason::UnusableName:
        return ModelTexts::t(QStringLiteral("model_limits.reason_name"));
    case RejectedModel::Reason::Duplicate:
        return ModelTexts::t(QStringLiteral("model_limits.reason_duplicate"));
    case RejectedModel::Reason::InvalidValues:
        break;
    }
    return ModelTexts::t(QStringLiteral("model_limits.reason_values"));
}

QString percentText(double fraction)
{
    return Translator::instance().percent(fraction * 100.0, 1);
}

// The view's failure line: the plural form of "download_failed" for one.
QString downloadFailedForOne(const QString &name, const QString &failure)
{
    const QVariantMap args{{QStringLiteral("0"), name}, {QStringLiteral("1"), failure}};
    const QString one = QStringLiteral("model_init.download_failed.one");
    const QString text = Translator::instance().t(one, args);
    // When the lookup comes back as the key itself, it is treated as having no text, and the
    // "other" form is used.
    return text != one ? text : Translator::instance().t(QStringLiteral("model_init.download_failed.other"), args);
}

} // namespace

ModelDownloadController::ModelDownloadController(QObject *parent)
    : QObject(parent)
{
    // Every state change rebuilds both row lists, so callers only need to emit `changed`.
    connect(this, &ModelDownloadController::changed, this, &ModelDownloadController::updateRows);
}

ModelDownloadController::~ModelDownloadController() = default;

void ModelDownloadController::ensureServices()
{
    // QML makes the controller: it takes what it uses from the application's
    // container here, once.
    ProviderContainer *container = ProviderContainer::current();
    // `_storage` being active marks the services as already taken. Without a container, nothing is
    // taken and later steps find no services.
    if (!container || _storage.isActive())
        return;
    QPointer<ModelDownloadController> self(this);
    _storage = container->listen(storageServiceProvider, [self] {
        if (self)
            self->followTable();
    });
    _manager = container->watch(modelManagerServiceProvider);
    _verdicts = container->read(modelFileVerdictsProvider);
    _clock = container->read(clockProvider);
}

QString ModelDownloadController::formatFileSize(qint64 bytes)
{
    return ModelTexts::fileSize(bytes);
}

QString ModelDownloadController::latinDigitsFontFamily()
{
    return FontLoader::family;
}

void ModelDownloadController::start()
{
    ensureServices();
    if (_checking || _downloading)
        return;
    // Incrementing the run number invalidates a download still waiting on an earlier check's
    // pause. A call made while checking or downloading does nothing.
    ++_run;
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
        // The view shows `noServerText` instead of the server's own text.
        _error = modelText(QStringLiteral("error_checking"), {_screenMode ? result.left() : noServerText});
        emit changed();
        return;
    }
    _toDownload = result.right();
    _failures.clear();
    _error = problemText();
    if (_screenMode) {
        if (!_toDownload.isEmpty()) {
            _status = modelText(QStringLiteral("download_required"), {count(_toDownload.size())});
            emit changed();
            return;
        }
        // Entries left out of the list are not ready: the screen stays.
        _status = _rejected.isEmpty() ? modelText(QStringLiteral("all_models_ready")) : QString();
        emit changed();
        if (_clock && _rejected.isEmpty())
            _clock->callAfter(completePauseMs, this, [this] { emit completed(); });
        return;
    }
    emit changed();
    // The view completes at once when nothing is missing and nothing was left out. Left-out
    // entries block completion.
    if (_toDownload.isEmpty()) {
        if (_rejected.isEmpty())
            emit completed();
        return;
    }
    if (_clock)
        // Only the latest check starts its downloads: a retry during the
        // pause supersedes it.
        _clock->callAfter(downloadPauseMs, this, [this, run = _run] {
            if (run == _run)
                downloadMissingModels();
        });
}

std::optional<QString> ModelDownloadController::pathOf(const ModelInfoModel &model)
{
    const QString name = model.name.value_or(QString());
    const Result<QString> directory = ModelManagerService::getModelsDirectory();
    // There is no path when the folder is unknown or the name is unusable. Such a model is never
    // taken as known whole.
    if (directory.isLeft() || ModelFileRules::nameProblem(name))
        return std::nullopt;
    return directory.right() + QLatin1Char('/') + name;
}

void ModelDownloadController::recordWhole(const ModelInfoModel &model)
{
    if (const std::optional<QString> path = pathOf(model); path && _verdicts)
        _verdicts->recordWhole(*path, model.sha1.value_or(QString()));
}

void ModelDownloadController::loadAndCheck(std::function<void(Result<QList<ModelInfoModel>>)> done)
{
    auto *storage = _storage.get<StorageService>();
    if (!storage)
        return done(failure<QList<ModelInfoModel>>(Translator::instance().t(u"errors.transferTableUnavailable"_s)));
    QPointer<ModelDownloadController> self(this);
    storage->getAvailableModels([self, done = std::move(done)](Result<ModelListing> result) {
        if (!self)
            return;
        if (result.isLeft()) {
            // The error text is nested: "Exception: " plus the connection error, which wraps
            // "Exception: " plus the loading error. The view drops the server's own text.
            const QString loading = QStringLiteral("Exception: ")
                                    + modelText(QStringLiteral("error_loading_models"),
                                                {self->_screenMode ? result.left() : QString()});
            return done(failure<QList<ModelInfoModel>>(
                QStringLiteral("Exception: ") + modelText(QStringLiteral("error_server_connection"), {loading})));
        }
        // The listing is stored before the check, because `checkFrom` walks `_available` by index.
        self->_available = result.right().models;
        self->_rejected = result.right().rejected;
        self->checkFrom(0, {}, done);
    });
}

void ModelDownloadController::checkFrom(int index, QList<ModelInfoModel> missing,
                                        std::function<void(Result<QList<ModelInfoModel>>)> done)
{
    // The check runs one model per step and collects the missing ones. For example, with three
    // models of which the second fails verification, the result holds only the second.
    if (index >= _available.size())
        return done(success(std::move(missing)));
    auto *manager = _manager.get<ModelManagerService>();
    if (!manager)
        return done(failure<QList<ModelInfoModel>>(Translator::instance().t(u"errors.modelManagerUnavailable"_s)));
    const ModelInfoModel model = _available.at(index);
    QPointer<ModelDownloadController> self(this);
    // The view spares hashing a file found whole before and unchanged since;
    // answered after this step all the same, as a check would be.
    const std::optional<QString> path = pathOf(model);
    if (!_screenMode && path && _verdicts && _verdicts->isKnownWhole(*path, model.sha1.value_or(QString()))) {
        // Queued rather than called directly, so a known file still answers after this step
        // returns.
        QMetaObject::invokeMethod(
            this,
            [self, index, missing = std::move(missing), done = std::move(done)]() mutable {
                if (self)
                    self->checkFrom(index + 1, std::move(missing), std::move(done));
            },
            Qt::QueuedConnection);
        return;
    }
    manager->verifyModel(model.sha1.value_or(QString()), nameOf(model),
                         [self, index, model, missing, done](ModelVerificationResult verified) mutable {
                             if (!self)
                                 return;
                             // A file that is missing or fails verification is downloaded. A
                             // verified one is recorded as whole for later checks.
                             if (!verified.exists || !verified.isValid)
                                 missing.append(model);
                             else
                                 self->recordWhole(model);
                             self->checkFrom(index + 1, std::move(missing), std::move(done));
                         });
}

void ModelDownloadController::downloadMissingModels()
{
    ensureServices();
    if (_checking || _downloading)
        return;
    _downloading = true;
    if (_screenMode)
        _status = modelText(QStringLiteral("starting_download"));
    _progress.clear();
    _failures.clear();
    // The failures were just cleared, so only the lines of left-out entries remain.
    _error = problemText();
    emit changed();
    downloadAt(0);
}

void ModelDownloadController::finishDownloads()
{
    _downloading = false;
    _error = problemText();
    if (!_screenMode) {
        emit changed();
        // The view completes at once when there are no problem lines; the screen waits
        // `completePauseMs` first.
        if (_error.isEmpty())
            emit completed();
        return;
    }
    _status = modelText(QStringLiteral("download_complete"));
    emit changed();
    if (_clock && _error.isEmpty())
        _clock->callAfter(completePauseMs, this, [this] { emit completed(); });
}

QString ModelDownloadController::problemText() const
{
    // Download failures come first, then one line per left-out entry, joined by newlines.
    QStringList lines = _failures;
    for (const RejectedModel &rejected : _rejected) {
        const QString name = rejected.name.isEmpty() ? QStringLiteral("-") : ModelFileRules::shownName(rejected.name);
        lines.append(ModelTexts::t(QStringLiteral("model_limits.entry_skipped"), {name, reasonText(rejected.reason)}));
    }
    return lines.join(QLatin1Char('\n'));
}

void ModelDownloadController::downloadAt(int index)
{
    if (index >= _toDownload.size())
        return finishDownloads();
    const ModelInfoModel model = _toDownload.at(index);
    const QString name = nameOf(model);
    if (_screenMode)
        _status = modelText(QStringLiteral("downloading_model"), {name, count(index + 1), count(_toDownload.size())});
    setProgress(name, 0.0);
    emit changed();
    auto *manager = _manager.get<ModelManagerService>();
    if (!manager) {
        // A missing manager ends the downloads without calling `finishDownloads`, so nothing
        // completes.
        _downloading = false;
        _error = modelText(QStringLiteral("download_error"),
                           {Translator::instance().t(u"errors.modelManagerUnavailable"_s)});
        emit changed();
        return;
    }
    QPointer<ModelDownloadController> self(this);
    manager->downloadAndVerifyModelWithStreaming(model, [self, index, model, name](const Result<bool> &result) {
        if (!self)
            return;
        if (result.isLeft()) {
            // Both stop at the first failure: the screen's button starts
            // over, the view's retry checks again.
            self->_downloading = false;
            self->_failures = {self->_screenMode ? modelText(QStringLiteral("download_failed"), {name, result.left()})
                                                 : downloadFailedForOne(name, result.left())};
            self->_error = self->problemText();
            emit self->changed();
            return;
        }
        // The entry is set to 1.0 here as well, because `followTable` only raises values it
        // computes from the table.
        self->setProgress(name, 1.0);
        self->recordWhole(model);
        self->downloadAt(index + 1);
    });
}

void ModelDownloadController::setProgress(const QString &name, double value)
{
    for (auto &entry : _progress) {
        // An existing entry for the name is updated in place, so a retry reuses the same row.
        if (entry.name == name) {
            entry.value = value;
            return;
        }
    }
    const auto model = std::find_if(_toDownload.cbegin(), _toDownload.cend(),
                                    [&](const ModelInfoModel &m) { return nameOf(m) == name; });
    // A new entry takes the listed size of the model with that name, or 0 when no model matches.
    _progress.append({name, value, 0, model != _toDownload.cend() ? model->size.value_or(0) : 0});
}

void ModelDownloadController::followTable()
{
    auto *storage = _storage.get<StorageService>();
    if (!storage || _progress.isEmpty())
        return;
    bool moved = false;
    for (const ItemStorageState &task : storage->state().getTasksByStatus()) {
        if (task.storageMode != StorageMode::download || !task.modelName)
            continue;
        for (Progress &entry : _progress) {
            if (entry.name != *task.modelName)
                continue;
            // Only that model's own transfer moves its entry. The percentage
            // stops at 100 %; the byte count goes on, so a transfer that runs
            // past its size is seen to (until its bound stops it).
            const qint64 received = task.receivedBytes.value_or(0);
            const qint64 announced = task.totalBytes.value_or(0);
            const qint64 expected = announced > 0 ? announced : entry.expected;
            // With an announced total the table's progress is used. Otherwise received bytes are
            // set against the listed size; for example, 250 of 1000 gives 0.25.
            double value = announced > 0 ? task.progress : (expected > 0 ? double(received) / double(expected) : 0.0);
            value = std::min(value, 1.0);
            if (received != entry.received || expected != entry.expected) {
                entry.received = received;
                entry.expected = expected;
                moved = true;
            }
            // The value only rises, and only once the task reports progress, so a late or
            // restarted report cannot move a row backwards.
            if (task.progress > 0 && entry.value < value) {
                entry.value = value;
                moved = true;
            }
        }
    }
    if (moved)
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
    for (const Progress &entry : std::as_const(_progress)) {
        // A size counts as known once it is expected or the entry is finished. The bytes show as
        // "received / expected", or as the received count alone.
        const bool sizeKnown = entry.expected > 0 || entry.value >= 1.0;
        const QString bytes = entry.expected > 0 ? formatFileSize(entry.received) + QStringLiteral(" / ")
                                                       + formatFileSize(entry.expected)
                                                 : formatFileSize(entry.received);
        progress.append(ModelProgressRow{entry.name, entry.value, percentText(entry.value), bytes, sizeKnown});
    }
    _progressRows.setItems(std::move(progress));
}

int ModelDownloadController::finishedCount() const
{
    // Counts the entries at 1.0, finished downloads among them.
    return int(std::count_if(_progress.cbegin(), _progress.cend(), [](const Progress &e) { return e.value >= 1.0; }));
}

double ModelDownloadController::overallProgress() const
{
    if (_toDownload.isEmpty())
        return 1.0;
    if (_progress.isEmpty())
        return 0.0;
    double weighted = 0;
    double total = 0;
    // The average is weighted by listed size. For example, sizes 100 and 300 at 1.0 and 0.5 give
    // (100 + 150) / 400 = 0.625. When every size is 0 the result is 0.
    for (const ModelInfoModel &model : _toDownload) {
        const double size = double(model.size.value_or(0));
        double value = 0;
        for (const Progress &entry : _progress)
            if (entry.name == nameOf(model))
                value = entry.value;
        weighted += size * value;
        total += size;
    }
    return total > 0 ? weighted / total : 0.0;
}

QString ModelDownloadController::overallPercentText() const
{
    // The percentage is truncated, so 0.625 shows as 62 and a nearly finished run does not show
    // 100.
    return Translator::instance().percent(std::trunc(overallProgress() * 100.0));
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
    // For example, 400 bytes in total at 0.625 shows 250 bytes.
    return formatFileSize(qRound64(double(totalDownloadSize()) * overallProgress()));
}

QString ModelDownloadController::inlineLine() const
{
    // The second argument is the number of progress entries, that is, the models started so far.
    return modelText(QStringLiteral("downloading_model"), {overallPercentText(), int(_progress.size()), modelCount()});
}

} // namespace exam
