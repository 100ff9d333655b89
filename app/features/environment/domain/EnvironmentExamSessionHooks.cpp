/*
 * Carries out the exam pages' session calls through an environment service that is acquired again
 * on each call. When no service is there, each call returns at once, and safe exit still reports
 * success. The asynchronous calls capture the service's shared pointer in their callbacks, so it
 * stays alive until it answers. The completed report takes its exam id from the service and goes
 * to the result delivery. attachPage creates an ExamPageSession for a page and keeps no pointer to
 * it.
 */
#include "features/environment/domain/EnvironmentExamSessionHooks.h"

#include "core/logging/Logger.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/ExamPageSession.h"
#include "features/environment/domain/ReportHelper.h"
#include "features/environment/domain/results/ExamResultDelivery.h"

#include <QDebug>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// A QVariantMap sorts its keys; the score entries go out in the page's order.
JsonEntries scoreEntries(const QVariantMap &entries)
{
    // Known keys come first in this fixed order. For example, {durationInSeconds: 60, extra: 1,
    // correctAnswers: 8, totalQuestions: 10} goes out as totalQuestions, correctAnswers,
    // durationInSeconds, extra.
    static const QStringList order{u"totalQuestions"_s, u"correctAnswers"_s, u"durationInSeconds"_s};
    JsonEntries ordered;
    for (const QString &key : order) {
        if (entries.contains(key))
            ordered.append({key, QJsonValue::fromVariant(entries.value(key))});
    }
    // Every other key follows in the map's sorted key order, so no entry is dropped.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (!order.contains(it.key()))
            ordered.append({it.key(), QJsonValue::fromVariant(it.value())});
    }
    return ordered;
}

} // namespace

EnvironmentExamSessionHooks::EnvironmentExamSessionHooks(Acquire<EnvironmentService> service, Listen liveRoom,
                                                         Acquire<ExamResultDelivery> results, QObject *parent)
    : ExamSessionHooks(parent)
    , _service(std::move(service))
    , _liveRoom(std::move(liveRoom))
    , _results(std::move(results))
{
}

void EnvironmentExamSessionHooks::sendExamCompletedReport(qint64 userId, const QVariantMap &entries, QObject *context,
                                                          ReportAttempt onAttempt)
{
    std::shared_ptr<EnvironmentService> service = _service();
    const std::optional<qint64> examId = service ? service->selectedExamId() : std::nullopt;
    std::shared_ptr<ExamResultDelivery> results = _results ? _results() : nullptr;
    // Without a selected exam or a result delivery, nothing is stored and the attempt is answered
    // as NotYet.
    if (!examId || !results) {
        logger().warning(u"Exam result not handed over: the current exam is not set"_s);
        if (onAttempt)
            onAttempt(ReportOutcome::NotYet);
        return;
    }
    // The exam id goes with the report now: it is sent later, perhaps after
    // a restart, when another exam may be selected.
    CreateDeviceReportDto report = ReportHelper::createExamCompletedReport(scoreEntries(entries));
    report.examId = examId;
    results->submit(userId, report, context, std::move(onAttempt));
}

void EnvironmentExamSessionHooks::logStreamExam()
{
    std::shared_ptr<EnvironmentService> service = _service();
    if (!service)
        return;
    // The captured service pointer keeps the service alive until the answer comes.
    service->getStreamExam([service](const Either<ErrorModel, StreamExamResponse> &answer) {
        // A failed answer is treated as empty rooms, so it is logged as incomplete.
        const StreamExamResponse rooms = answer.isRight() ? answer.right() : StreamExamResponse{};
        if (!rooms.publicRoom || !rooms.privateRoom) {
            qDebug().noquote() << "Room information is incomplete";
            return;
        }
        qDebug().noquote() << "Connecting to room with privateRoom: " + roomNameText(rooms.privateRoom)
                                  + " and publicRoom: " + roomNameText(rooms.publicRoom);
        if (!rooms.privateRoom->url || !rooms.privateRoom->token)
            qDebug().noquote() << "Private room URL or token is null";
    });
}

void EnvironmentExamSessionHooks::safeExitExam(Done done)
{
    std::shared_ptr<EnvironmentService> service = _service();
    if (!service) {
        // With no service there is nothing to leave, so the exit counts as done.
        done(success(Unit{}));
        return;
    }
    service->safeExitExam([service, done] { done(success(Unit{})); });
}

void EnvironmentExamSessionHooks::nextRouterManage()
{
    std::shared_ptr<EnvironmentService> service = _service();
    if (service)
        service->nextRouterManage([service] {});
}

void EnvironmentExamSessionHooks::attachPage(QObject *page)
{
    // A null page gets no session.
    if (page)
        new ExamPageSession(_service(), _liveRoom, page);
}

} // namespace exam
