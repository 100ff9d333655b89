#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "core/providers/ProviderWatch.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/DesktopExamSession.h"
#include "features/exam/domain/ExamCatalogueRows.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/domain/ExamRow.h"
#include "features/exam/domain/ExamSessionHooks.h"
#include "features/exam/domain/ExamStatusTab.h"
#include "features/exam/domain/ExamUserSource.h"
#include "features/exam/domain/NarrowExamSession.h"
#include "features/exam/domain/QuestionPager.h"
#include "features/exam/screens/StoredImage.h"

#include <QQmlEngine>

namespace exam::qml {

namespace ExamStatusTabForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(exam::ExamStatusTabEnum)
QML_NAMED_ELEMENT(ExamStatusTab)
} // namespace ExamStatusTabForeign

struct ExamProviderForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamProvider)
    QML_NAMED_ELEMENT(ExamProvider)
    QML_UNCREATABLE("Reached through ExamWatch")
};

struct ExamRowForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamRow)
    QML_VALUE_TYPE(examRow)
};

struct ExamCatalogueRowsForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamCatalogueRows)
    QML_NAMED_ELEMENT(ExamCatalogueRows)
    QML_UNCREATABLE("Reached through ExamCatalogueRowsWatch")
};

struct ExamUserSourceForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamUserSource)
    QML_NAMED_ELEMENT(ExamUserSource)
    QML_UNCREATABLE("Reached through ExamUserWatch")
};

struct ExamSessionHooksForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamSessionHooks)
    QML_NAMED_ELEMENT(ExamSessionHooks)
    QML_UNCREATABLE("Reached through ExamSessionHooksWatch")
};

struct QuestionPagerForeign
{
    Q_GADGET
    QML_FOREIGN(exam::QuestionPager)
    QML_NAMED_ELEMENT(QuestionPager)
    QML_UNCREATABLE("Base of the question pages' sessions")
};

struct DesktopExamSessionForeign
{
    Q_GADGET
    QML_FOREIGN(exam::DesktopExamSession)
    QML_NAMED_ELEMENT(DesktopExamSession)
};

struct NarrowExamSessionForeign
{
    Q_GADGET
    QML_FOREIGN(exam::NarrowExamSession)
    QML_NAMED_ELEMENT(NarrowExamSession)
};

struct StoredImageForeign
{
    Q_GADGET
    QML_FOREIGN(exam::StoredImage)
    QML_NAMED_ELEMENT(StoredImage)
};

// The watches name their base with its namespace: Qt's type registration
// looks a base up by the name moc recorded, as written.

// The exam list, the catalogue tab and the selected exam.
class ExamWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::ExamProvider *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit ExamWatch(QObject *parent = nullptr)
        : ProviderWatch(examProviderProvider, parent)
    {
    }
    ExamProvider *notifier() const { return notifierAs<ExamProvider>(); }
};

// The catalogue's rows: every exam, the selected tab's, the blank ones.
class ExamCatalogueRowsWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::ExamCatalogueRows *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit ExamCatalogueRowsWatch(QObject *parent = nullptr)
        : ProviderWatch(examCatalogueRowsProvider, parent)
    {
    }
    ExamCatalogueRows *notifier() const { return notifierAs<ExamCatalogueRows>(); }
};

// The signed-in user, as the exam screens see them.
class ExamUserWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::ExamUserSource *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit ExamUserWatch(QObject *parent = nullptr)
        : ProviderWatch(examUserSourceProvider, parent)
    {
    }
    ExamUserSource *notifier() const { return notifierAs<ExamUserSource>(); }
};

// What the exam screens ask of the proctoring session.
class ExamSessionHooksWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::ExamSessionHooks *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit ExamSessionHooksWatch(QObject *parent = nullptr)
        : ProviderWatch(examSessionHooksProvider, parent)
    {
    }
    ExamSessionHooks *notifier() const { return notifierAs<ExamSessionHooks>(); }
};

// Keeps what the wide catalogue runs beside it alive while it is shown.
class WideCatalogueCompanionWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit WideCatalogueCompanionWatch(QObject *parent = nullptr)
        : ProviderWatch(wideCatalogueCompanionProvider, parent)
    {
    }
};

// The same for the narrow catalogue.
class NarrowCatalogueCompanionWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit NarrowCatalogueCompanionWatch(QObject *parent = nullptr)
        : ProviderWatch(narrowCatalogueCompanionProvider, parent)
    {
    }
};

} // namespace exam::qml
