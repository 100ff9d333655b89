/*
 * Answers every detection with a failure that names the running OS product type.
 */
#include "features/camera/domain/UnavailableFaceDetector.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace exam {

void UnavailableFaceDetector::detect(const QImage &, Detected done)
{
    done(failure<QList<DetectedFace>>(u"Face detection is not supported on %1"_s.arg(QSysInfo::productType())));
}

} // namespace exam
