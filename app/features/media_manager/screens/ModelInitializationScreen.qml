import QtQuick
import Exam

PlaceholderPage {
    screenName: "ModelInitializationScreen"
}
