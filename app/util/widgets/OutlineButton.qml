import QtQuick
import QtQuick.Controls
import Exam.Util

// The shared outlined button, the quieter sibling of FillButton: at least 70
// high, as wide as its place, fully rounded, a thin outline around no fill,
// its text in the primary colour. `iconName` puts an icon of the icon font
// before the text (after it with `iconAfter`).
Button {
    id: root

    property string iconName
    property bool iconAfter: false
    property bool mirrorIcon: false

    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, Theme.shapes.buttonHeight)
    // Material keeps 6 px above and below its buttons' shapes; this one's
    // shape is the whole control, so it is drawn as high as it is.
    topInset: 0
    bottomInset: 0
    font.family: Theme.textFontFamily
    font.pixelSize: Theme.typography.labelLarge
    Accessible.name: text

    readonly property color foreground: enabled ? Theme.colors.primary
                                                : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g,
                                                          Theme.colors.onSurface.b, 0.38)

    contentItem: IconText {
        iconName: root.iconName
        iconAfter: root.iconAfter
        mirrorIcon: root.mirrorIcon
        text: root.text
        font: root.font
        color: root.foreground
    }

    background: Rectangle {
        objectName: "outlineButtonShape"
        implicitHeight: Theme.shapes.buttonHeight
        radius: Theme.shapes.buttonRadius
        // A press or a pointer over it tints the inside with the text's colour.
        color: !root.enabled ? "transparent"
             : Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b,
                       root.down ? 0.12 : root.hovered ? 0.08 : 0)
        border.width: 1
        border.color: root.enabled ? Theme.colors.outline
                                   : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g,
                                             Theme.colors.onSurface.b, 0.12)
    }
}
