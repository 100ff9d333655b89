import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util

// The narrow home page's last step: how to place the phone, and the start
// button. What the button should do is not settled yet; it does nothing.
Page {
    id: page
    objectName: "startExamPage"

    property string screenName: "StartExam"

    background: null

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: "آزمون را شروع کنید"
            font.bold: true
            font.pixelSize: Theme.typography.titleLarge
            horizontalAlignment: Text.AlignHCenter
        }
        Label {
            Layout.fillWidth: true
            text: "پس از شروع آزمون دوربین جلوی گوشی را جلوی خود بگذارید"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Frame {
            objectName: "startExamPicture"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(page.width * 0.8, page.height * 0.5)
            Layout.preferredHeight: Layout.preferredWidth
            padding: 0
            Image {
                anchors.fill: parent
                source: "qrc:/qt/qml/Exam/Exam/assets/images/exam_def.png"
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }
        Item { Layout.fillHeight: true }
        FillButton {
            id: start
            objectName: "startExamButton"
            Layout.fillWidth: true
            text: "شروع آزمون"
            contentItem: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                Icon {
                    name: "play_circle"
                    color: Theme.colors.onPrimary
                }
                Label {
                    text: start.text
                    color: Theme.colors.onPrimary
                    font: start.font
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
