import QtQuick
import QtQuick.Controls
import Exam.Core

// Stands in for a screen that is not built yet; shows its route's name.
Page {
    id: page
    property Router router
    property string routeName
    property string screenName

    Label {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: page.routeName.length > 0 ? page.routeName : page.screenName
        textFormat: Text.PlainText
    }
}
