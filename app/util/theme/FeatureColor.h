#pragma once

#include <QColor>
#include <QObject>

namespace exam {

// The four status colours every theme carries besides its scheme.
struct FeatureColor
{
    Q_GADGET
    Q_PROPERTY(QColor redColor MEMBER redColor CONSTANT)
    Q_PROPERTY(QColor greenColor MEMBER greenColor CONSTANT)
    Q_PROPERTY(QColor orangeColor MEMBER orangeColor CONSTANT)
    Q_PROPERTY(QColor lightGreenColor MEMBER lightGreenColor CONSTANT)

public:
    QColor redColor{0xC6, 0x28, 0x28};
    QColor greenColor{0x00, 0x79, 0x6B};
    QColor orangeColor{0xEF, 0x6C, 0x00};
    QColor lightGreenColor{0x68, 0x9F, 0x38};

    // Blends field by field, for animated theme changes (t from 0 to 1).
    static FeatureColor lerp(const FeatureColor &a, const FeatureColor &b, double t);

    bool operator==(const FeatureColor &) const = default;
};

} // namespace exam
