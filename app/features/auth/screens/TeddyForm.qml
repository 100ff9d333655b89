import QtQuick
import Exam

PlaceholderPage {
    screenName: "TeddyForm"
    property string pageState
}
