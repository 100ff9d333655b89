import QtQuick
import Exam

PlaceholderPage {
    screenName: "ScanQr"
}
