/*
 * Holds one ExamState and replaces it through publish() on every change, each time starting from a
 * copy of the current state so untouched fields carry over. getExams() and startExam() publish
 * LOADING, get the repository lazily, and on the reply publish SUCCESS or ERROR over the state as
 * it is then, before passing the result to the caller's callback. tap(), rows() and
 * selectedExamRow() turn held exams into ExamRow values read at the injected clock's reading.
 */
#include "features/exam/domain/ExamProvider.h"

#include "core/localization/Translator.h"

#include <QDebug>

#include <cmath>

using namespace Qt::StringLiterals;

namespace exam {

QString examStatusTabText(ExamStatusTab tab)
{
    // Indexed by the tab's integer value, so the names follow the enum's order.
    static const char *names[] = {"activeExam", "futureExam", "finishedExam"};
    return QStringLiteral("ExamStatusTab.") + QLatin1String(names[int(tab)]);
}

QString ExamState::toString() const
{
    QStringList list;
    if (exams)
        for (const ExamModel &exam : *exams)
            list.append(exam.toString());
    return QStringLiteral("ExamState(error: %1, status: %2, exams: %3, selectedExam: %4, examStutusTab: %5)")
        .arg(error.value_or(QStringLiteral("null")), enumText(status),
             exams ? QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']') : QStringLiteral("null"),
             selectedExam ? selectedExam->toString() : QStringLiteral("null"), examStatusTabText(examStutusTab));
}

ExamProvider::ExamProvider(RepositorySource repository, std::shared_ptr<const ExamClock> clock, QObject *parent)
    : Notifier(parent)
    , _repositorySource(std::move(repository))
    , _clock(std::move(clock))
{
}

ExamProvider::~ExamProvider() = default;

void ExamProvider::onDispose()
{
    qDebug().noquote() << "ExamProvider disposed";
}

ExamRepository *ExamProvider::repository()
{
    // Resolved on first need; since _repository is a QPointer, a destroyed repository reads null
    // and the source is asked again, while an empty source leaves it null.
    if (!_repository && _repositorySource)
        _repository = _repositorySource();
    return _repository;
}

void ExamProvider::publish(ExamState next)
{
    replaceState(_state, std::move(next));
}

void ExamProvider::publishError(const QString &text)
{
    // Exams, selection and tab stay as they were; only status and error change.
    ExamState failed = _state;
    failed.status = ResponseStatus::ERROR;
    failed.error = text;
    publish(std::move(failed));
}

void ExamProvider::getExams(ExamRepository::Reply<QList<ExamModel>> done)
{
    // LOADING is published before the repository lookup, so screens see it even when the lookup
    // fails at once; held exams stay meanwhile.
    ExamState loading = _state;
    loading.status = ResponseStatus::LOADING;
    publish(loading);
    ExamRepository *repo = repository();
    if (!repo) {
        const QString text = Translator::instance().t(u"errors.examServiceUnavailable"_s);
        publishError(text);
        if (done)
            done(failure<QList<ExamModel>>(text));
        return;
    }
    // A reply arriving after this provider is destroyed is dropped, and done is then not called.
    QPointer<ExamProvider> guard(this);
    repo->getExams([this, guard, done = std::move(done)](const Result<QList<ExamModel>> &result) {
        if (!guard)
            return;
        // Copied at reply time, so a tab change or selection made while waiting survives; on
        // failure the earlier exams are kept.
        ExamState next = _state;
        if (result.isRight()) {
            next.status = ResponseStatus::SUCCESS;
            next.exams = result.right();
            next.error.reset();
        } else {
            next.status = ResponseStatus::ERROR;
            next.error = result.left();
        }
        publish(next);
        if (done)
            done(result);
    });
}

void ExamProvider::changeExamStatusTab(ExamStatusTab tab)
{
    ExamState next = _state;
    next.examStutusTab = tab;
    publish(next);
}

void ExamProvider::changeTab(int index)
{
    // Values outside the enum's range are ignored, e.g. changeTab(3) or changeTab(-1) change
    // nothing.
    if (index >= 0 && index <= int(ExamStatusTab::finishedExam))
        changeExamStatusTab(ExamStatusTab(index));
}

void ExamProvider::selectExam(const ExamModel &exam)
{
    ExamState next = _state;
    next.selectedExam = exam;
    publish(next);
}

void ExamProvider::selectExamAt(int index)
{
    if (_state.exams && index >= 0 && index < _state.exams->size())
        selectExam(_state.exams->at(index));
}

void ExamProvider::startExam(ExamRepository::Reply<ExamModel> done)
{
    // Without a selected exam that has an id, the error is published and done fails without any
    // LOADING state.
    if (!_state.selectedExam || !_state.selectedExam->id) {
        // A fixed text, the same in every language.
        const QString text = u"No exam selected to start."_s;
        publishError(text);
        if (done)
            done(failure<ExamModel>(text));
        return;
    }
    const qint64 id = *_state.selectedExam->id;
    ExamState loading = _state;
    loading.status = ResponseStatus::LOADING;
    publish(loading);
    ExamRepository *repo = repository();
    if (!repo) {
        const QString text = Translator::instance().t(u"errors.examServiceUnavailable"_s);
        publishError(text);
        if (done)
            done(failure<ExamModel>(text));
        return;
    }
    QPointer<ExamProvider> guard(this);
    repo->startExam(id, [this, guard, done = std::move(done)](const Result<ExamModel> &result) {
        if (!guard)
            return;
        // On success the selection becomes the exam the server returned, over whatever is selected
        // when the reply arrives.
        ExamState next = _state;
        if (result.isRight()) {
            next.status = ResponseStatus::SUCCESS;
            next.selectedExam = result.right();
        } else {
            next.status = ResponseStatus::ERROR;
            next.error = result.left();
        }
        publish(next);
        if (done)
            done(result);
    });
}

// Wide layouts never consult the id; on narrow ones an exam without an id does nothing. Example:
// narrow, has id, active, not examinee, futureExam tab gives {true, None}: selected, no page
// named.
ExamProvider::TapDecision ExamProvider::decideTap(bool wide, bool hasId, bool active, bool examinee, ExamStatusTab tab)
{
    const TapAction forOthers = tab == ExamStatusTab::futureExam ? TapAction::None : TapAction::Detail;
    if (wide) {
        if (examinee)
            return active ? TapDecision{true, TapAction::Commitment} : TapDecision{false, TapAction::Sheet};
        return {true, forOthers};
    }
    if (!hasId)
        return {};
    if (!active)
        return {false, TapAction::Sheet};
    return examinee ? TapDecision{true, TapAction::Commitment} : TapDecision{true, forOthers};
}

QString ExamProvider::tap(const ExamRow &row, bool wide, bool examinee)
{
    const int index = row.examIndex;
    // keyAt() recomputes the key of the exam now at that index; a row whose index is gone or whose
    // key differs is ignored.
    if (!_state.exams || index < 0 || index >= _state.exams->size() || ExamRow::keyAt(*_state.exams, index) != row.key)
        return {};
    const ExamModel exam = _state.exams->at(index);
    // Activity is judged at the clock's current reading, not taken from the row.
    const TapDecision decision = decideTap(wide, exam.id.has_value(), exam.isActive(*_clock), examinee,
                                           _state.examStutusTab);
    if (decision.select)
        selectExam(exam);
    switch (decision.action) {
    case TapAction::Commitment:
        return QStringLiteral("commitment");
    case TapAction::Detail:
        return QStringLiteral("detail");
    case TapAction::Sheet:
        return QStringLiteral("sheet");
    case TapAction::None:
        break;
    }
    return {};
}

int ExamProvider::gridColumns(qreal width)
{
    // One column per full 350 of width, at least one: 700 gives 2, 1049 gives 2, 0 or a negative
    // width gives 1.
    return std::max(1, int(std::floor(std::max<qreal>(0, width) / 350.0)));
}

QList<ExamRow> ExamProvider::rows(int tab) const
{
    QList<ExamRow> list;
    if (!_state.exams)
        return list;
    // All rows share one clock reading, and keys come from one keysOf() pass instead of a keyAt()
    // scan per row.
    const qint64 now = ExamWindow::reading(*_clock);
    const QList<ExamRowKey> keys = ExamRow::keysOf(*_state.exams);
    for (int i = 0; i < _state.exams->size(); ++i) {
        const ExamModel &exam = _state.exams->at(i);
        ExamRow row = ExamRow::of(exam, i, keys.at(i), exam.window(), now);
        // A negative tab takes every exam; a tab above finishedExam takes none.
        if (tab < 0 || (tab <= int(ExamStatusTab::finishedExam) && row.shownUnder(ExamStatusTab(tab))))
            list.append(std::move(row));
    }
    return list;
}

ExamRow ExamProvider::selectedExamRow() const
{
    if (!_state.selectedExam)
        return {};
    // Index -1 marks a row of no held exam, so tap() on it returns an empty string.
    return ExamRow::of(*_state.selectedExam, -1, {}, _state.selectedExam->window(), ExamWindow::reading(*_clock));
}

} // namespace exam
