/*
 * Exposes three room scan types to QML through foreign declarations: the scanner service as a type
 * QML cannot create, the scan state as the value type scanRoomState, and the page model as an
 * element.
 */
#pragma once

#include "features/roomscan/domain/RoomScannerService.h"
#include "features/roomscan/domain/ScanRoomState.h"
#include "features/roomscan/screens/RoomScanPageModel.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace exam {

struct RoomScannerServiceForeign
{
    Q_GADGET
    QML_FOREIGN(exam::RoomScannerService)
    QML_NAMED_ELEMENT(RoomScannerService)
    QML_UNCREATABLE("Reached through RoomScanPageModel")
};

struct ScanRoomStateForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ScanRoomState)
    QML_VALUE_TYPE(scanRoomState)
};

struct RoomScanPageModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::RoomScanPageModel)
    QML_NAMED_ELEMENT(RoomScanPageModel)
};

} // namespace exam
