import QtQuick
import QtQuick.Controls

// Stands in for a screen that is not built yet; shows its route's name.
Page {
    id: page
    property var router
    property string routeName
    property string screenName
    property Component child: null

    Label {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: page.routeName.length > 0 ? page.routeName : page.screenName
        textFormat: Text.PlainText
    }
}
