/*
 * Implements the session hooks without a proctoring service. The report is logged as compact JSON
 * and reported accepted at once, the safe exit always succeeds, and the next route is chosen from
 * the current route name.
 */
#include "features/exam/domain/StandInExamSessionHooks.h"

#include "core/logging/Logger.h"
#include "core/router/Router.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

namespace exam {

StandInExamSessionHooks::StandInExamSessionHooks(Router *router, QObject *parent)
    : ExamSessionHooks(parent)
    , _router(router)
{
}

void StandInExamSessionHooks::sendExamCompletedReport(qint64 userId, const QVariantMap &entries, QObject *context,
                                                      ReportAttempt onAttempt)
{
    Q_UNUSED(userId)
    Q_UNUSED(context)
    logger().info(
        QStringLiteral("Exam completed"),
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(entries)).toJson(QJsonDocument::Compact)));
    // The outcome arrives inside the call, so the session goes from Sending to Accepted before
    // sendReport returns.
    if (onAttempt)
        onAttempt(ReportOutcome::Accepted);
}

void StandInExamSessionHooks::logStreamExam()
{
    qDebug().noquote() << "Room information is incomplete";
}

void StandInExamSessionHooks::safeExitExam(Done done)
{
    done(success(Unit{}));
}

void StandInExamSessionHooks::nextRouterManage()
{
    if (!_router)
        return;
    // Routes other than these three do nothing. From the question route, the app goes home once
    // the exit completes, whatever its result.
    const QString current = _router->currentRouteName();
    if (current == QStringLiteral("/commitmentRoute"))
        _router->pushNamed(QStringLiteral("/permissionRoute"));
    else if (current == QStringLiteral("/examDetailRoute"))
        _router->pushNamed(QStringLiteral("/waitingPageMobileRoute"));
    else if (current == QStringLiteral("/examQuestionRoute"))
        safeExitExam([router = _router](const Result<Unit> &) { router->goNamed(QStringLiteral("home")); });
}

} // namespace exam
