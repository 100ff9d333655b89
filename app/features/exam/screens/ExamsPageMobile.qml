import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Exam
import Exam.User
import Exam.Widgets

// The narrow catalogue: the exams and the profile on two pages.
Page {
    id: page
    objectName: "examsPageMobile"
    property Router router
    property int pageIndex: 0

    header: AppBarWidget {
        router: page.router
        title: page.pageIndex === 0 ? "آزمون ها" : "پروفایل"
        hasTitle: true
        showExit: page.pageIndex === 1
    }

    SwipeView {
        id: pages
        anchors.fill: parent
        interactive: false
        currentIndex: page.pageIndex
        ExamList { router: page.router; wide: false }
        ProfilePage {}
    }

    footer: TabBar {
        currentIndex: page.pageIndex
        onCurrentIndexChanged: page.pageIndex = currentIndex
        TabButton { objectName: "homeTab"; text: "⌂ خانه"; onClicked: page.pageIndex = 0 }
        TabButton { objectName: "profileTab"; text: "👤 پروفایل"; onClicked: page.pageIndex = 1 }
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
