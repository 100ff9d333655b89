import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam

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
                objectName: "commitmentButton"
                Layout.alignment: Qt.AlignHCenter
                text: "✔ تعهدنامه را تایید و ادامه میدهم"
                highlighted: true
                onClicked: if (page.router) page.router.pushNamed("/examDetailRoute")
            }
        }
    }
}
