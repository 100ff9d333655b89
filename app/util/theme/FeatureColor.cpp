/*
 * Blends two sets of status colours field by field, mixing red, green, blue and alpha of each pair
 * of colours in floating point.
 */
#include "util/theme/FeatureColor.h"

namespace exam {

namespace {

QColor mix(const QColor &a, const QColor &b, double t)
{
    // A straight-line step from x toward y: t = 0.5 between 0.2 and 0.6 gives 0.4.
    const auto channel = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
                            channel(a.alphaF(), b.alphaF()));
}

} // namespace

FeatureColor FeatureColor::lerp(const FeatureColor &a, const FeatureColor &b, double t)
{
    return FeatureColor{mix(a.redColor, b.redColor, t), mix(a.greenColor, b.greenColor, t),
                        mix(a.orangeColor, b.orangeColor, t), mix(a.lightGreenColor, b.lightGreenColor, t)};
}

} // namespace exam
