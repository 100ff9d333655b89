import QtQuick
import QtQuick.Layouts
import Exam.Verify
import Exam.Widgets

// The wide pre-start page.
ScreenCard {
    id: page
    objectName: "preStartExamWarningPage"
    showBack: true
    innerMargin: 24
    title: "هویت شما تایید شد"
    subtitle: "آزمون را آغاز کنید."

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        Item { Layout.fillHeight: true }
        StartExamButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 320
            onClicked: if (page.router) page.router.pushNamed("/examQuestionRoute")
        }
        Item { Layout.fillHeight: true }
        WarningCard {
            Layout.fillWidth: true
            text: "در طول آزمون:\n• دوربین جلوی خود را بگذارید.\n• چهره خود را برنگردانید.\n• با کسی صحبت نکنید.\n• تمرکز خود را روی صفحه آزمون حفظ کنید.\n"
        }
        Item { Layout.fillHeight: true }
    }
}
