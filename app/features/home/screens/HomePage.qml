import QtQuick
import QtQuick.Controls
import Exam.Core

// The narrow step page (also shown for a location no route matches): the
// page of the current verification step under an app bar whose back arrow
// does nothing.
Page {
    id: stepPage

    property Router router
    property string routeName
    readonly property string screenName: "HomePage"

    header: ToolBar {
        ToolButton {
            objectName: "homePageBack"
            text: "‹"
            font.pixelSize: 22
            Accessible.name: "back"
        }
    }

    // The verification steps come with the verification feature; with no
    // step the first page shows.
    readonly property int step: 0
    readonly property list<string> steps: ["ForbidenAppList", "RoomScanner", "StartExam"]

    ScreenLoader {
        anchors.fill: parent
        screen: stepPage.steps[stepPage.step]
        router: stepPage.router
    }
}
