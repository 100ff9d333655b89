import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam
import Exam.Util

ExamScreenCard {
    id: page
    objectName: "commitmentLetterDesktop"
    title: "تعهدنامه"
    subtitle: "من با نصب و استفاده از این اپلیکیشن، بدینوسیله اعلام میکنم که:"

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            CommitmentClauses { Layout.fillWidth: true }
            Button {
                id: commitmentButton
                objectName: "commitmentButton"
                Layout.alignment: Qt.AlignHCenter
                text: "تعهدنامه را تایید و ادامه میدهم"
                highlighted: true
                contentItem: IconText {
                    iconName: "verified_user"
                    text: commitmentButton.text
                    font: commitmentButton.font
                    color: commitmentButton.enabled ? Theme.colors.onPrimary : Theme.colors.onSurfaceVariant
                }
                onClicked: if (page.router) page.router.pushNamed("/examDetailRoute")
            }
        }
    }
}
