#pragma once

#include "features/camera/domain/CameraController.h"
#include "features/camera/domain/RequiredImageVerifyEntity.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <optional>

namespace exam {

// Where a room scan stands: the orientation checkpoints, the camera it
// records with, whether it records or compresses, and the video to upload.
struct ScanRoomState
{
    Q_GADGET
    Q_PROPERTY(bool inProccess MEMBER inProccess CONSTANT)
    Q_PROPERTY(bool isRecordingVideo MEMBER isRecordingVideo CONSTANT)
    Q_PROPERTY(int recordedDuration MEMBER recordedDuration CONSTANT)
    Q_PROPERTY(bool unstableDevice MEMBER unstableDevice CONSTANT)
    Q_PROPERTY(QString errorMessage MEMBER errorMessage CONSTANT)
    Q_PROPERTY(bool hasVideo READ hasVideo CONSTANT)
    Q_PROPERTY(int completedCount READ completedCount CONSTANT)
    Q_PROPERTY(bool allCompleted READ allCompleted CONSTANT)
public:
    QList<RequiredImageVerifyEntity> requiredImages = checkpoints();
    QPointer<CameraController> cameraController;
    // A scan or its compression is under way.
    bool inProccess = false;
    bool isRecordingVideo = false;
    // The planned video while recording; afterwards the compressed video.
    std::optional<QString> videoPath;
    // Seconds counted while recording.
    int recordedDuration = 0;
    // The device shook at the last change of the motion intensity.
    bool unstableDevice = false;
    // Why the last scan gave no video to send; empty otherwise.
    QString errorMessage;

    bool hasVideo() const { return videoPath.has_value(); }
    int completedCount() const
    {
        return int(std::count_if(requiredImages.cbegin(), requiredImages.cend(), [](const auto &checkpoint) {
            return checkpoint.status == ImageVerifyStatus::Completed;
        }));
    }
    bool allCompleted() const { return completedCount() == requiredImages.size(); }

    // The five checkpoints of a sweep: the pitch turned by 0, 100, 200, 300
    // and 400 degrees, 5 degrees either way, with no yaw limit.
    static QList<RequiredImageVerifyEntity> checkpoints()
    {
        QList<RequiredImageVerifyEntity> list;
        for (int id = 0; id < 5; ++id) {
            RequiredImageVerifyEntity checkpoint;
            checkpoint.id = id;
            checkpoint.minPitch = 100.0 * id - 5;
            checkpoint.maxPitch = 100.0 * id + 5;
            list.append(checkpoint);
        }
        return list;
    }

    bool operator==(const ScanRoomState &) const = default;
};

} // namespace exam
