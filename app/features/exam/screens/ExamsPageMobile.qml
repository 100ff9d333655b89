import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam

// The narrow catalogue: the exams and the profile on two pages.
Page {
    id: page
    objectName: "examsPageMobile"
    property var router
    property int pageIndex: 0

    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: page.pageIndex === 0 ? "آزمون ها" : "پروفایل"
            font.bold: true
        }
    }

    SwipeView {
        id: pages
        anchors.fill: parent
        interactive: false
        currentIndex: page.pageIndex
        ExamList { router: page.router; wide: false }
        Item { Label { anchors.centerIn: parent; text: "پروفایل" } }
    }

    footer: TabBar {
        currentIndex: page.pageIndex
        onCurrentIndexChanged: page.pageIndex = currentIndex
        TabButton { text: "⌂ خانه" }
        TabButton { text: "👤 پروفایل" }
    }

    RoundButton {
        id: fab
        objectName: "desktopExamButton"
        visible: page.pageIndex === 0
        text: "▣ آزمون با دسکتاپ"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
        highlighted: true
        opacity: 0
        transform: Translate { id: rise; y: 100 }
        Component.onCompleted: appear.start()
        ParallelAnimation {
            id: appear
            NumberAnimation { target: rise; property: "y"; to: 0; duration: 300 }
            NumberAnimation { target: fab; property: "opacity"; to: 1; duration: 300 }
        }
        onClicked: if (page.router) page.router.pushNamed("/scanQrRoute")
    }
}
