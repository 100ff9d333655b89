import QtQuick
import Exam.Core
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util
import Exam.Widgets

// One examinee's tile: picture, name, the exam's schedule line and the
// number of their reports. The selected tile is drawn in the primary colour.
Item {
    id: card

    required property int userIndex
    required property string fullName
    required property string profileImage
    required property int reportsCount
    required property bool selected

    signal activated(int index)

    ItemDelegate {
        id: tile
        objectName: "examineeTile" + card.userIndex
        anchors.fill: parent
        anchors.margins: 4
        Accessible.name: card.fullName
        readonly property color ink: card.selected ? Theme.colors.onPrimary : Theme.colors.onSurface
        background: Rectangle {
            radius: Theme.shapes.cardRadius
            color: card.selected ? Theme.colors.primary : Theme.colors.surfaceContainerLow
        }
        contentItem: RowLayout {
            spacing: 12
            ImageNetwork {
                Layout.preferredWidth: 50
                Layout.preferredHeight: 50
                imageUrl: card.profileImage
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "examineeName"
                    Layout.fillWidth: true
                    text: card.fullName
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: tile.ink
                }
                Label {
                    Layout.fillWidth: true
                    text: "شروع: " + "15:00" + " | " + "پایان: " + "۵۶" + "دقیقه دیگر "
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: tile.ink
                }
            }
            ColumnLayout {
                spacing: 2
                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "warning"
                    size: 15
                    color: Theme.featureColors.orangeColor
                }
                Label {
                    objectName: "examineeReports"
                    Layout.alignment: Qt.AlignHCenter
                    text: I18n.number(card.reportsCount)
                    font.bold: true
                    color: tile.ink
                }
            }
        }
        onClicked: card.activated(card.userIndex)
    }
}
