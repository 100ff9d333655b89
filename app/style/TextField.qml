import QtQuick
import QtQuick.Controls.Material as M
import Exam.Util

// Text fields are filled and fully rounded. Enabled, focused or not, they
// draw no border; a disabled one has a faint outline in the colour of the
// surface's text, and one whose text is in error (`error`) an outline in the
// error container's colour.
M.TextField {
    id: control

    // The field's text is in error (the form says why, beside it).
    property bool error: false

    leftPadding: 20
    rightPadding: 20
    topPadding: 12
    bottomPadding: 12

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 56
        radius: Math.min(height / 2, Theme.shapes.inputRadius)
        color: control.enabled ? Theme.colors.surfaceContainerHighest
                               : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.04)
        border.width: control.error || !control.enabled ? 1 : 0
        border.color: control.error ? Theme.colors.errorContainer
                                    : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.2)
    }
}
