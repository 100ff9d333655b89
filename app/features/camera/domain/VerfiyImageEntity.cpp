#include "features/camera/domain/VerfiyImageEntity.h"

namespace exam {

VerfiyImageEntity VerfiyImageEntity::faceTargets()
{
    auto target = [](int id, double minYaw, double maxYaw, double minPitch, double maxPitch) {
        RequiredImageVerifyEntity entity;
        entity.id = id;
        entity.minYaw = minYaw;
        entity.maxYaw = maxYaw;
        entity.minPitch = minPitch;
        entity.maxPitch = maxPitch;
        return entity;
    };
    return {{
        target(1, -15, 15, -15, 15),  // straight ahead
        target(2, -15, 15, -15, 15),  // straight ahead
        target(3, -35, -15, -15, 15), // turned, negative yaw
        target(4, 15, 35, -15, 15),   // turned, positive yaw
        target(7, -15, 15, -35, -15), // tilted, negative pitch
        target(8, -15, 15, 15, 35),   // tilted, positive pitch
    }};
}

} // namespace exam
