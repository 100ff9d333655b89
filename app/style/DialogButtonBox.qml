import QtQuick
import QtQuick.Controls.Material as M

// The buttons of a dialog sit on the dialog itself, so that its rounded
// corners show.
M.DialogButtonBox {
    id: control

    padding: 12
    background: Item {
        implicitHeight: control.M.Material.dialogButtonBoxHeight
    }
}
