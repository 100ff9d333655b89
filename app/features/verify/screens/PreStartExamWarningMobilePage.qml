import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Verify
import Exam.Widgets

// The narrow pre-start page.
Page {
    id: page
    objectName: "preStartExamWarningMobilePage"
    property Router router

    // No app bar of its own: the narrow exam shell around it draws the same
    // one above it, and a second would repeat its buttons.

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        Label {
            Layout.fillWidth: true
            text: "هویت شما تایید شد"
            font.pixelSize: Theme.typography.titleLarge
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: "آزمون را آغاز کنید."
            font.pixelSize: Theme.typography.titleMedium
            wrapMode: Text.Wrap
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            WarningCard {
                anchors.centerIn: parent
                width: parent.width
                text: "          در طول آزمون:\n          • چهره خود را برنگردانید.\n          • با کسی صحبت نکنید.\n          • تمرکز خود را روی صفحه آزمون حفظ کنید.\n          "
            }
        }
        StartExamButton {
            Layout.fillWidth: true
            onClicked: if (page.router) page.router.pushNamed("/examQuestionRoute")
        }
    }
}
