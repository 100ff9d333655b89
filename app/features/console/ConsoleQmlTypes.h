/*
 * Exposes the console feature's types to QML. The Foreign structs register classes declared
 * elsewhere under QML names without changing those classes. The Watch classes let a screen create
 * an object bound to a provider, with notifier giving that provider's object as its own type.
 * Grid, pane and player are uncreatable in QML, so they are reached only through a watch or made
 * by EvidenceVideo.
 */
#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "core/providers/ProviderWatch.h"
#include "features/console/ConsoleProviders.h"
#include "features/console/domain/ExamineeGrid.h"
#include "features/console/domain/ExamineePane.h"
#include "features/console/media/EvidenceVideo.h"
#include "features/console/media/MpvImageItem.h"
#include "features/console/media/MpvPlayer.h"
#include "features/console/media/MpvVideoItem.h"
#include "features/console/room/ExamRoom.h"

#include <QQmlEngine>

namespace exam::qml {

struct ExamineeGridForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamineeGrid)
    QML_NAMED_ELEMENT(ExamineeGrid)
    QML_UNCREATABLE("Reached through ExamineeGridWatch")
};

// The proctor console's page; the console lives while a screen holds one.
class ExamineeGridWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::ExamineeGrid *notifier READ notifier NOTIFY notifierChanged)
public:
    // The provider is fixed here, so QML can create the watch with no arguments.
    explicit ExamineeGridWatch(QObject *parent = nullptr)
        : ProviderWatch(examineeGridProvider, parent)
    {
    }
    ExamineeGrid *notifier() const { return notifierAs<ExamineeGrid>(); }
};

struct ExamineePaneForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamineePane)
    QML_NAMED_ELEMENT(ExamineePane)
    QML_UNCREATABLE("Reached through ExamineePaneWatch")
};

// The side pane about the selected examinee, while a screen holds one.
class ExamineePaneWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::ExamineePane *notifier READ notifier NOTIFY notifierChanged)
public:
    // Bound to examineePaneProvider in the same way as the grid's watch.
    explicit ExamineePaneWatch(QObject *parent = nullptr)
        : ProviderWatch(examineePaneProvider, parent)
    {
    }
    ExamineePane *notifier() const { return notifierAs<ExamineePane>(); }
};

struct MpvPlayerForeign
{
    Q_GADGET
    QML_FOREIGN(exam::MpvPlayer)
    QML_NAMED_ELEMENT(MpvPlayer)
    QML_UNCREATABLE("Made by EvidenceVideo")
};

// Unlike the player, the video and image items and EvidenceVideo carry no QML_UNCREATABLE, so QML
// can create them directly.
struct MpvVideoItemForeign
{
    Q_GADGET
    QML_FOREIGN(exam::MpvVideoItem)
    QML_NAMED_ELEMENT(MpvVideoItem)
};

struct MpvImageItemForeign
{
    Q_GADGET
    QML_FOREIGN(exam::MpvImageItem)
    QML_NAMED_ELEMENT(MpvImageItem)
};

struct EvidenceVideoForeign
{
    Q_GADGET
    QML_FOREIGN(exam::EvidenceVideo)
    QML_NAMED_ELEMENT(EvidenceVideo)
};

// ExamRoom is exposed the same way and is creatable from QML.
struct ExamRoomForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ExamRoom)
    QML_NAMED_ELEMENT(ExamRoom)
};

} // namespace exam::qml
