import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Exam
import Exam.Util
import Exam.User
import Exam.Widgets

// The narrow catalogue: the exams and the profile on two pages.
Page {
    id: page
    objectName: "examsPageMobile"
    // Keeps the phone side of the pairing running while shown.
    NarrowCatalogueCompanionWatch {}
    property Router router
    property int pageIndex: 0

    header: AppBarWidget {
        router: page.router
        title: page.pageIndex === 0 ? "آزمون ها" : "پروفایل"
        hasTitle: true
        // Not while a page covers the catalogue (the exam's steps).
        showModelDownload: page.pageIndex === 0 && page.visible
        showExit: page.pageIndex === 1
    }

    // The two pages side by side in reading order (the first at the right,
    // right to left); choosing a destination slides them to its page.
    Item {
        id: pages
        objectName: "cataloguePages"
        anchors.fill: parent
        clip: true
        readonly property bool mirrored: LayoutMirroring.enabled

        Item {
            id: pageRow
            objectName: "cataloguePageRow"
            width: pages.width * 2
            height: pages.height
            // Which page is in sight, moving between the two: a new width
            // places the pages at once, a new page slides them.
            property real shownIndex: page.pageIndex
            Behavior on shownIndex {
                NumberAnimation { id: slide; objectName: "pageSlide"; duration: 300; easing.type: Easing.InOutQuad }
            }
            x: pages.mirrored ? (shownIndex - 1) * pages.width : -shownIndex * pages.width
            // A page out of sight is hidden once the slide is over.
            ExamList {
                objectName: "examsPageList"
                x: pages.mirrored ? pages.width : 0
                width: pages.width
                height: pages.height
                visible: page.pageIndex === 0 || slide.running
                router: page.router
                wide: false
            }
            ProfilePage {
                x: pages.mirrored ? 0 : pages.width
                width: pages.width
                height: pages.height
                visible: page.pageIndex === 1 || slide.running
            }
        }
    }

    footer: TabBar {
        currentIndex: page.pageIndex
        onCurrentIndexChanged: page.pageIndex = currentIndex
        TabButton { objectName: "homeTab"; text: "خانه"; display: AbstractButton.TextUnderIcon; contentItem: TabContent { iconName: "home" } onClicked: page.pageIndex = 0 }
        TabButton { objectName: "profileTab"; text: "پروفایل"; display: AbstractButton.TextUnderIcon; contentItem: TabContent { iconName: "person" } onClicked: page.pageIndex = 1 }
    }

    RoundButton {
        id: fab
        objectName: "desktopExamButton"
        visible: page.pageIndex === 0
        text: "آزمون با دسکتاپ"
        padding: 16
        contentItem: IconText {
            iconName: "qr_code_scanner"
            text: fab.text
            font: fab.font
            color: Theme.colors.onPrimary
        }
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

    // A destination of the bottom bar: its icon over its label, in the
    // accent colour while selected.
    component TabContent: Column {
        id: tab
        required property string iconName
        readonly property TabButton button: parent as TabButton
        readonly property color tint: button && button.checked ? Theme.colors.primary : Theme.colors.onSurfaceVariant
        spacing: 2
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: tab.iconName; color: tab.tint }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tab.button ? tab.button.text : ""
            color: tab.tint
            font.pixelSize: 14
        }
    }
}
