import QtQuick
import QtQuick.Shapes
import Exam.Util

// The logo and the word mark, always laid out left to right, in one tint.
Row {
    id: row

    property color tint: "white"
    property real logoSize: 55
    property real textHeight: 30
    // Horizontal shift of the word mark (the launcher slides it in).
    property real wordMarkOffset: 0
    property alias logo: logoItem
    property alias wordMark: wordMarkItem

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    spacing: 20

    Item {
        id: logoItem
        objectName: "logoImage"
        width: row.logoSize
        height: row.logoSize
        Accessible.role: Accessible.Graphic
        Accessible.name: "Velqo Logo"

        Shape {
            anchors.fill: parent
            ShapePath {
                fillColor: "transparent"
                strokeColor: row.tint
                strokeWidth: row.logoSize / 11
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                scale: Qt.size(row.logoSize / 55, row.logoSize / 55)
                PathSvg { path: "M 8 14 Q 8 6 16 6 L 39 6 Q 47 6 47 14 L 47 41 Q 47 49 39 49 L 16 49 Q 8 49 8 41 Z" }
            }
            ShapePath {
                fillColor: "transparent"
                strokeColor: row.tint
                strokeWidth: row.logoSize / 11
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                scale: Qt.size(row.logoSize / 55, row.logoSize / 55)
                PathSvg { path: "M 17 28 L 25 36 L 39 20" }
            }
        }
    }

    Text {
        id: wordMarkItem
        objectName: "wordMark"
        anchors.verticalCenter: logoItem.verticalCenter
        height: row.textHeight
        text: "Velqo"
        textFormat: Text.PlainText
        color: row.tint
        font.family: Theme.textFontFamily
        font.pixelSize: row.textHeight
        font.bold: true
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.Graphic
        Accessible.name: "Velqo Text"
        transform: Translate { x: row.wordMarkOffset }
    }
}
