/*
 * Registers util classes with QML through foreign declarations: each struct is a gadget that
 * points at an existing class, so those classes need no QML macros of their own. Theme becomes a
 * singleton, RoundedImage, CornerMask and VideoFrames become elements under their own names, and
 * the four theme parts become value types.
 */
#pragma once

// What the util module shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "util/effects/CornerMask.h"
#include "util/effects/RoundedImage.h"
#include "util/theme/ColorScheme.h"
#include "util/theme/FeatureColor.h"
#include "util/theme/Theme.h"
#include "util/theme/ThemeShapes.h"
#include "util/theme/Typography.h"
#include "util/video/VideoFrames.h"

#include <QQmlEngine>

namespace exam::qml {

struct ThemeForeign
{
    Q_GADGET
    QML_FOREIGN(exam::Theme)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
};

struct RoundedImageForeign
{
    Q_GADGET
    QML_FOREIGN(exam::RoundedImage)
    QML_NAMED_ELEMENT(RoundedImage)
};

struct CornerMaskForeign
{
    Q_GADGET
    QML_FOREIGN(exam::CornerMask)
    QML_NAMED_ELEMENT(CornerMask)
};

struct VideoFramesForeign
{
    Q_GADGET
    QML_FOREIGN(exam::VideoFrames)
    QML_NAMED_ELEMENT(VideoFrames)
};

struct ColorSchemeForeign
{
    // Value types take lowercase names and serve as property types in QML, not as elements that
    // can be created.
    Q_GADGET
    QML_FOREIGN(exam::ColorScheme)
    QML_VALUE_TYPE(colorScheme)
};

struct FeatureColorForeign
{
    Q_GADGET
    QML_FOREIGN(exam::FeatureColor)
    QML_VALUE_TYPE(featureColor)
};

struct ThemeShapesForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ThemeShapes)
    QML_VALUE_TYPE(themeShapes)
};

struct TypographyForeign
{
    Q_GADGET
    QML_FOREIGN(exam::Typography)
    QML_VALUE_TYPE(typography)
};

} // namespace exam::qml
