import QtQuick
import Exam

PlaceholderPage {
    screenName: "QrcodeDesktopSyncPage"
}
