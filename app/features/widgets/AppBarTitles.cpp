/*
 * Maps route names to fixed app-bar titles through a table built on the first call and shared by
 * later ones.
 */
#include "features/widgets/AppBarTitles.h"

#include <QHash>

namespace exam {

QString AppBarTitles::getTitle(const QString &routeName)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("/appAnalyzerRoute"), QStringLiteral("بررسی برنامه ها")},
        {QStringLiteral("/permissionRoute"), QStringLiteral("مجوزها")},
        {QStringLiteral("/waitingPageMobileRoute"), QStringLiteral("صدور مجوز آزمون")},
        {QStringLiteral("/verifyfaceRoute"), QStringLiteral("احراز هویت چهره")},
        {QStringLiteral("/roomScannerRoute"), QStringLiteral("اسکنر محیط")},
        {QStringLiteral("/commitmentRoute"), QStringLiteral("تعهدات")},
        {QStringLiteral("/examDetailRoute"), QStringLiteral("جزئیات آزمون")},
    };
    // QHash::value gives an empty QString for a route not in the table; for example, "/home" gets
    // no title.
    return titles.value(routeName);
}

} // namespace exam
