import QtQuick
import Exam

PlaceholderPage {
    screenName: "BaseHome"
}
