import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Exam.Core
import Exam.Home
import Exam.Util
import Exam.Verify

// The narrow step page (also shown for a location no route matches): the
// page of the current verification step under an app bar whose back arrow
// does nothing, and the support button below.
Page {
    id: stepPage

    property Router router
    property string routeName
    readonly property string screenName: "HomePage"

    // Watched for as long as the page shows, which keeps the flow's state.
    VerifyWatch { id: verification }
    // The position of the verification step; with no step the first page
    // shows.
    readonly property int step: verification.notifier ? verification.notifier.state.stepPosition : 0
    readonly property list<string> steps: ["ForbidenAppList", "RoomScanner", "StartExam"]
    readonly property int shownStep: Math.max(0, Math.min(step, steps.length - 1))

    header: ToolBar {
        M.Material.elevation: 0
        IconButton {
            objectName: "homePageBack"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 4
            iconName: "arrow_back"
            mirrorInRtl: true
            Accessible.name: I18n.t("ui.back")
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Fade-through: the old page fades out, then the new one fades in
        // (300 ms in all).
        Item {
            id: stepArea
            Layout.fillWidth: true
            Layout.fillHeight: true

            property int loadedStep: stepPage.shownStep

            ScreenLoader {
                id: stepLoader
                objectName: "stepPage"
                anchors.fill: parent
                screen: stepPage.steps[stepArea.loadedStep]
                router: stepPage.router
            }

            SequentialAnimation {
                id: fadeThrough
                NumberAnimation { target: stepLoader; property: "opacity"; to: 0; duration: 90; easing.type: Easing.InQuad }
                PropertyAction { target: stepArea; property: "loadedStep"; value: stepPage.shownStep }
                NumberAnimation { target: stepLoader; property: "opacity"; to: 1; duration: 210; easing.type: Easing.OutQuad }
            }
            Connections {
                target: stepPage
                function onShownStepChanged() { fadeThrough.restart() }
            }
        }

        Support {
            Layout.fillWidth: true
        }
    }
}
