#pragma once

#include "features/camera/domain/RequiredImageVerifyEntity.h"

#include <QList>

#include <algorithm>

namespace exam {

// The capture targets of a scan, in the order they are shown.
struct VerfiyImageEntity
{
    Q_GADGET
    Q_PROPERTY(bool isComplete READ isComplete CONSTANT)
    Q_PROPERTY(int completedCount READ completedCount CONSTANT)
    Q_PROPERTY(int targetCount READ targetCount CONSTANT)
public:
    QList<RequiredImageVerifyEntity> requiredImages;

    // Every target completed (also when there is none).
    bool isComplete() const { return completedCount() == targetCount(); }
    int completedCount() const
    {
        return int(std::count_if(requiredImages.begin(), requiredImages.end(),
                                 [](const auto &target) { return target.status == ImageVerifyStatus::Completed; }));
    }
    int targetCount() const { return int(requiredImages.size()); }

    // The face scan's six head poses, all pending.
    static VerfiyImageEntity faceTargets();

    bool operator==(const VerfiyImageEntity &) const = default;
};

} // namespace exam
