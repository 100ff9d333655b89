import QtQuick
import Exam.Core
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam
import Exam.Util

ExamScreenCard {
    id: page
    objectName: "examDetailDesktop"
    ExamWatch { id: exams }
    readonly property examRow exam: exams.notifier ? exams.notifier.selectedExam : blank
    property examRow blank
    title: exam.title
    subtitle: "برای ادامه باید احراز هویت شوید"

    ColumnLayout {
        anchors.fill: parent
        Item { Layout.fillHeight: true }
        Frame {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                Label {
                    objectName: "durationText"
                    Layout.fillWidth: true
                    text: "زمان آزمون " + (page.exam.hasDuration ? I18n.number(page.exam.duration) : "-") + " دقیقه"
                }
                Label {
                    objectName: "questionCountText"
                    text: I18n.number(page.exam.questionCount > 0 ? page.exam.questionCount : 4) + " سوال"
                }
            }
        }
        Item { Layout.fillHeight: true }
        ItemDelegate {
            objectName: "verifyWithMobile"
            Layout.fillWidth: true
            text: "احراز هویت با دوربین موبایل"
            background: Rectangle { color: Theme.colors.primary; radius: 12 }
            contentItem: RowLayout {
                spacing: 8
                Icon { name: "verified_user"; color: Theme.colors.onPrimary }
                Label { text: "احراز هویت با دوربین موبایل"; color: Theme.colors.onPrimary; Layout.fillWidth: true }
                Icon { name: "arrow_forward"; mirrorInRtl: true; color: Theme.colors.onPrimary }
            }
            onClicked: if (page.router) page.router.pushNamed("/verifyMobileRoute")
        }
        Item { Layout.fillHeight: true }
        ExamWarning { Layout.fillWidth: true; text: "برای ادامه و وارد شدن به آزمون، باید احراز هویت کنید." }
        Item { Layout.fillHeight: true }
    }
}
