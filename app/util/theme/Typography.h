/*
 * Gives each of the fifteen text roles a pixel size, fixed at construction as the role's default
 * plus increase. The sizes are exposed to QML as constant properties of a value gadget.
 */
#pragma once

#include <QObject>

namespace exam {

// Pixel sizes of the text roles: the toolkit's default type scale (Material
// design), every size made 2 logical pixels larger.
struct Typography
{
    // Theme::typography returns a default-constructed instance, so QML always sees the
    // default-plus-increase sizes.
    Q_GADGET
    Q_PROPERTY(int displayLarge MEMBER displayLarge CONSTANT)
    Q_PROPERTY(int displayMedium MEMBER displayMedium CONSTANT)
    Q_PROPERTY(int displaySmall MEMBER displaySmall CONSTANT)
    Q_PROPERTY(int headlineLarge MEMBER headlineLarge CONSTANT)
    Q_PROPERTY(int headlineMedium MEMBER headlineMedium CONSTANT)
    Q_PROPERTY(int headlineSmall MEMBER headlineSmall CONSTANT)
    Q_PROPERTY(int titleLarge MEMBER titleLarge CONSTANT)
    Q_PROPERTY(int titleMedium MEMBER titleMedium CONSTANT)
    Q_PROPERTY(int titleSmall MEMBER titleSmall CONSTANT)
    Q_PROPERTY(int bodyLarge MEMBER bodyLarge CONSTANT)
    Q_PROPERTY(int bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(int bodySmall MEMBER bodySmall CONSTANT)
    Q_PROPERTY(int labelLarge MEMBER labelLarge CONSTANT)
    Q_PROPERTY(int labelMedium MEMBER labelMedium CONSTANT)
    Q_PROPERTY(int labelSmall MEMBER labelSmall CONSTANT)

public:
    // This value is added to every default, so changing it shifts all fifteen roles alike: 3 would
    // make bodyMedium 17.
    static constexpr int increase = 2;
    static constexpr int displayLargeDefault = 57;
    static constexpr int displayMediumDefault = 45;
    static constexpr int displaySmallDefault = 36;
    static constexpr int headlineLargeDefault = 32;
    static constexpr int headlineMediumDefault = 28;
    static constexpr int headlineSmallDefault = 24;
    static constexpr int titleLargeDefault = 22;
    static constexpr int titleMediumDefault = 16;
    static constexpr int titleSmallDefault = 14;
    static constexpr int bodyLargeDefault = 16;
    static constexpr int bodyMediumDefault = 14;
    static constexpr int bodySmallDefault = 12;
    static constexpr int labelLargeDefault = 14;
    static constexpr int labelMediumDefault = 12;
    static constexpr int labelSmallDefault = 11;

    // Each field is its default plus increase: bodyMedium is 14 + 2 = 16, and labelSmall is 11 + 2
    // = 13.
    int displayLarge = displayLargeDefault + increase;
    int displayMedium = displayMediumDefault + increase;
    int displaySmall = displaySmallDefault + increase;
    int headlineLarge = headlineLargeDefault + increase;
    int headlineMedium = headlineMediumDefault + increase;
    int headlineSmall = headlineSmallDefault + increase;
    int titleLarge = titleLargeDefault + increase;
    int titleMedium = titleMediumDefault + increase;
    int titleSmall = titleSmallDefault + increase;
    int bodyLarge = bodyLargeDefault + increase;
    int bodyMedium = bodyMediumDefault + increase;
    int bodySmall = bodySmallDefault + increase;
    int labelLarge = labelLargeDefault + increase;
    int labelMedium = labelMediumDefault + increase;
    int labelSmall = labelSmallDefault + increase;

    // Compares the fifteen sizes only; the static defaults take no part.
    bool operator==(const Typography &) const = default;
};

} // namespace exam
