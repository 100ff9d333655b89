#include "features/environment/domain/EnvironmentExamSessionHooks.h"

#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/ExamPageSession.h"
#include "features/environment/domain/ReportHelper.h"

#include <QDebug>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString roomName(const std::optional<StreamTokenExamResponse> &room)
{
    return room && room->roomName ? *room->roomName : u"null"_s;
}

// A QVariantMap sorts its keys; the score entries go out in the page's order.
JsonEntries scoreEntries(const QVariantMap &entries)
{
    static const QStringList order{u"totalQuestions"_s, u"correctAnswers"_s, u"durationInSeconds"_s};
    JsonEntries ordered;
    for (const QString &key : order) {
        if (entries.contains(key))
            ordered.append({key, QJsonValue::fromVariant(entries.value(key))});
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (!order.contains(it.key()))
            ordered.append({it.key(), QJsonValue::fromVariant(it.value())});
    }
    return ordered;
}

} // namespace

EnvironmentExamSessionHooks::EnvironmentExamSessionHooks(Acquire<EnvironmentService> service, Listen liveRoom,
                                                         QObject *parent)
    : ExamSessionHooks(parent)
    , _service(std::move(service))
    , _liveRoom(std::move(liveRoom))
{
}

void EnvironmentExamSessionHooks::sendExamCompletedReport(const QVariantMap &entries, Done done)
{
    std::shared_ptr<EnvironmentService> service = _service();
    if (!service) {
        done(failure<Unit>(u"no proctoring session"_s));
        return;
    }
    service->createUserReport(ReportHelper::createExamCompletedReport(scoreEntries(entries)),
                              [service, done](const Result<ReportModel> &answer) {
                                  done(answer.isLeft() ? failure<Unit>(answer.left()) : success(Unit{}));
                              });
}

void EnvironmentExamSessionHooks::logStreamExam()
{
    std::shared_ptr<EnvironmentService> service = _service();
    if (!service)
        return;
    service->getStreamExam([service](const Either<ErrorModel, StreamExamResponse> &answer) {
        const StreamExamResponse rooms = answer.isRight() ? answer.right() : StreamExamResponse{};
        if (!rooms.publicRoom || !rooms.privateRoom) {
            qDebug().noquote() << "Room information is incomplete";
            return;
        }
        qDebug().noquote() << "Connecting to room with privateRoom: " + roomName(rooms.privateRoom)
                                  + " and publicRoom: " + roomName(rooms.publicRoom);
        if (!rooms.privateRoom->url || !rooms.privateRoom->token)
            qDebug().noquote() << "Private room URL or token is null";
    });
}

void EnvironmentExamSessionHooks::safeExitExam(Done done)
{
    std::shared_ptr<EnvironmentService> service = _service();
    if (!service) {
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
    if (page)
        new ExamPageSession(_service(), _liveRoom, page);
}

} // namespace exam
