import QtQuick
import QtQuick.Controls
import Exam.Util

// A small rounded label in a tint, on a light wash of the same tint.
Label {
    id: badge
    property color tint: Theme.colors.primary
    color: tint
    font.pixelSize: Theme.typography.labelSmall
    font.bold: true
    leftPadding: 8
    rightPadding: 8
    topPadding: 2
    bottomPadding: 2
    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(badge.tint.r, badge.tint.g, badge.tint.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(badge.tint.r, badge.tint.g, badge.tint.b, 0.4)
    }
}
