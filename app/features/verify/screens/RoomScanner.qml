import QtQuick
import Exam

PlaceholderPage {
    screenName: "RoomScanner"
}
