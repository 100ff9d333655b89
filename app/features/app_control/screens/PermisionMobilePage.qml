import QtQuick
import Exam

PlaceholderPage {
    screenName: "PermisionMobilePage"
}
