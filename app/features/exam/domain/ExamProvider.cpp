#include "features/exam/domain/ExamProvider.h"

#include "core/helpers/DateHelper.h"

#include <QCalendar>
#include <QDebug>

#include <cmath>

namespace exam {

namespace {

// Year/month/day of the stored date's own calendar fields, in the Persian
// calendar, with Latin digits.
QString jalaliDay(const std::optional<QDateTime> &date)
{
    if (!date)
        return {};
    const QCalendar::YearMonthDay day = QCalendar(QCalendar::System::Jalali).partsFromDate(date->date());
    if (!day.isValid())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(day.year)
        .arg(day.month, 2, 10, QLatin1Char('0'))
        .arg(day.day, 2, 10, QLatin1Char('0'));
}

QString persianDateTime(const std::optional<QDateTime> &date)
{
    return date ? DateHelper::toPersianDigits(DateHelper::toDateHH_MM(*date)) : QString();
}

QVariant epochMs(const std::optional<QDateTime> &date)
{
    return date ? QVariant(date->toMSecsSinceEpoch()) : QVariant();
}

} // namespace

QString examStatusTabText(ExamStatusTab tab)
{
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
    if (!_repository && _repositorySource)
        _repository = _repositorySource();
    return _repository;
}

void ExamProvider::publish(ExamState next)
{
    replaceState(_state, std::move(next));
}

void ExamProvider::getExams(ExamRepository::Reply<QList<ExamModel>> done)
{
    ExamState loading = _state;
    loading.status = ResponseStatus::LOADING;
    publish(loading);
    ExamRepository *repo = repository();
    if (!repo) {
        const auto result = failure<QList<ExamModel>>(QStringLiteral("The exam service is not available"));
        ExamState failed = _state;
        failed.status = ResponseStatus::ERROR;
        failed.error = result.left();
        publish(failed);
        if (done)
            done(result);
        return;
    }
    repo->getExams([this, guard = QPointer<ExamProvider>(this), done](const Result<QList<ExamModel>> &result) {
        if (!guard)
            return;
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
    if (!_state.selectedExam || !_state.selectedExam->id) {
        const QString text = QStringLiteral("No exam selected to start.");
        ExamState failed = _state;
        failed.status = ResponseStatus::ERROR;
        failed.error = text;
        publish(failed);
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
        const QString text = QStringLiteral("The exam service is not available");
        ExamState failed = _state;
        failed.status = ResponseStatus::ERROR;
        failed.error = text;
        publish(failed);
        if (done)
            done(failure<ExamModel>(text));
        return;
    }
    repo->startExam(id, [this, guard = QPointer<ExamProvider>(this), done](const Result<ExamModel> &result) {
        if (!guard)
            return;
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

QVariantMap ExamProvider::viewOf(const ExamModel &exam, int index) const
{
    const auto remaining = exam.remainingTime(*_clock);
    return QVariantMap{
        {QStringLiteral("index"), index},
        {QStringLiteral("hasId"), exam.id.has_value()},
        {QStringLiteral("id"), exam.id ? QVariant(*exam.id) : QVariant()},
        {QStringLiteral("title"), exam.title.value_or(QString())},
        {QStringLiteral("description"), exam.description.value_or(QString())},
        {QStringLiteral("hasDescription"), exam.description.has_value() && !exam.description->isEmpty()},
        {QStringLiteral("duration"), exam.duration ? QVariant(*exam.duration) : QVariant()},
        {QStringLiteral("questionCount"), exam.questionDetails ? int(exam.questionDetails->size()) : -1},
        {QStringLiteral("isActive"), exam.isActive(*_clock)},
        {QStringLiteral("isUpcoming"), exam.isUpcoming(*_clock)},
        {QStringLiteral("isCompleted"), exam.isCompleted(*_clock)},
        {QStringLiteral("remainingMinutes"),
         remaining ? QVariant(qint64(std::chrono::duration_cast<std::chrono::minutes>(*remaining).count()))
                   : QVariant()},
        {QStringLiteral("startMs"), epochMs(exam.startDate)},
        {QStringLiteral("endMs"), epochMs(exam.endDate)},
        {QStringLiteral("startDay"), jalaliDay(exam.startDate)},
        {QStringLiteral("endDay"), jalaliDay(exam.endDate)},
        {QStringLiteral("startText"), persianDateTime(exam.startDate)},
        {QStringLiteral("endText"), persianDateTime(exam.endDate)},
        {QStringLiteral("hasEnd"), exam.endDate.has_value()},
    };
}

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

QString ExamProvider::tap(int index, bool wide, bool examinee)
{
    if (!_state.exams || index < 0 || index >= _state.exams->size())
        return {};
    const ExamModel exam = _state.exams->at(index);
    const TapDecision decision =
        decideTap(wide, exam.id.has_value(), exam.isActive(*_clock), examinee, _state.examStutusTab);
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
    return std::max(1, int(std::floor(std::max<qreal>(0, width) / 350.0)));
}

qreal ExamProvider::windowShareAhead(qreal nowMs, qreal startMs, qreal endMs)
{
    const qint64 total = qint64((endMs - startMs) / 1000);
    if (total <= 0)
        return 0;
    const qint64 ahead = qint64((endMs - nowMs) / 1000);
    return std::clamp(qreal(ahead) / qreal(total), 0.0, 1.0);
}

qreal ExamProvider::upcomingRing(const QVariant &remainingMinutes)
{
    const qint64 minutes = remainingMinutes.isValid() && !remainingMinutes.isNull() ? remainingMinutes.toLongLong() : 0;
    return std::clamp(qreal(std::max<qint64>(0, minutes)) / 288.0, 0.0, 1.0);
}

QVariantList ExamProvider::examsView(int tab) const
{
    QVariantList list;
    if (!_state.exams)
        return list;
    for (int i = 0; i < _state.exams->size(); ++i) {
        const ExamModel &exam = _state.exams->at(i);
        const bool shown = tab < 0 || (tab == 0 && exam.isActive(*_clock)) || (tab == 1 && exam.isUpcoming(*_clock))
                           || (tab == 2 && exam.isCompleted(*_clock));
        if (shown)
            list.append(viewOf(exam, i));
    }
    return list;
}

QVariantMap ExamProvider::selectedExamView() const
{
    return _state.selectedExam ? viewOf(*_state.selectedExam, -1) : QVariantMap();
}

} // namespace exam
