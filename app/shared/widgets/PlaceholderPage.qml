import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util

// Stands in for a screen that is not built yet: says so and, as the page of
// a route, offers a way back (the button and Escape): to the page below, or
// home when nothing is below.
Page {
    id: page
    property Router router
    property string routeName
    property string screenName

    readonly property bool canGoBack: routeName.length > 0 && router !== null

    function goBack() {
        if (!canGoBack)
            return
        if (router.canPop)
            router.pop()
        else
            router.goNamed("home")
    }

    // Escape wherever the focus is, while this page is the one shown.
    Shortcut {
        sequence: "Escape"
        enabled: page.canGoBack && page.visible
        onActivated: page.goBack()
    }
    background: null

    IconButton {
        objectName: "placeholderBack"
        visible: page.canGoBack
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 8
        iconName: "arrow_back"
        mirrorInRtl: true
        Accessible.name: I18n.t("ui.back")
        onClicked: page.goBack()
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 12

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "construction"
            size: 48
        }
        Label {
            objectName: "placeholderTitle"
            Layout.fillWidth: true
            text: I18n.t("ui.notAvailableYet")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.typography.titleMedium
        }
    }
}
