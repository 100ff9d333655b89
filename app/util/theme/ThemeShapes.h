#pragma once

#include <QObject>

namespace exam {

// Corner radii, heights and insets of the shared components, in logical pixels.
struct ThemeShapes
{
    Q_GADGET
    Q_PROPERTY(int cardRadius MEMBER cardRadius CONSTANT)
    Q_PROPERTY(int buttonHeight MEMBER buttonHeight CONSTANT)
    Q_PROPERTY(int buttonRadius MEMBER buttonRadius CONSTANT)
    Q_PROPERTY(int inputRadius MEMBER inputRadius CONSTANT)
    Q_PROPERTY(int snackBarRadius MEMBER snackBarRadius CONSTANT)
    Q_PROPERTY(int snackBarLeftInset MEMBER snackBarLeftInset CONSTANT)
    Q_PROPERTY(int snackBarTopInset MEMBER snackBarTopInset CONSTANT)
    Q_PROPERTY(int snackBarRightInset MEMBER snackBarRightInset CONSTANT)
    Q_PROPERTY(int snackBarBottomInset MEMBER snackBarBottomInset CONSTANT)
    Q_PROPERTY(int listTileRadius MEMBER listTileRadius CONSTANT)
    Q_PROPERTY(int toggleRadius MEMBER toggleRadius CONSTANT)
    Q_PROPERTY(int popupRadius MEMBER popupRadius CONSTANT)
    Q_PROPERTY(int searchBarMinHeight MEMBER searchBarMinHeight CONSTANT)
    Q_PROPERTY(int dragHandleWidth MEMBER dragHandleWidth CONSTANT)
    Q_PROPERTY(int dragHandleHeight MEMBER dragHandleHeight CONSTANT)

public:
    int cardRadius = 20;   // cards
    int buttonHeight = 70; // filled and outlined buttons: minimum height; they fill the width
    int buttonRadius = 40;
    int inputRadius = 40; // text fields (filled, borderless outline)
    int snackBarRadius = 5;
    int snackBarLeftInset = 10; // floating snack bar insets
    int snackBarTopInset = 0;
    int snackBarRightInset = 10;
    int snackBarBottomInset = 10;
    int listTileRadius = 10;
    int toggleRadius = 15; // toggle buttons
    int popupRadius = 10;  // popup menus
    int searchBarMinHeight = 60;
    int dragHandleWidth = 50; // bottom sheet drag handle
    int dragHandleHeight = 5;

    bool operator==(const ThemeShapes &) const = default;
};

} // namespace exam
