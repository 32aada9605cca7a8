#pragma once
// The port settings window: a view of the channel's settings holder.

#include "serial/ComResourceSetup.h"
#include "serial/PortAccess.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// What the operator reads in the window when the port was refused for want of the right to it:
// the group to join and how; empty when the right is there.
QString PortPermissionText(const TPortPermission& permission);

// "COM1".."COM4", then the serial devices present on this machine.
QStringList PortNameChoices();

class TComPropertiesWindow : public QDialog, public IComPropertiesView {
    Q_OBJECT
public:
    // Without a parent window: the channel owns its view.
    TComPropertiesWindow();

    // Shows the seven texts, runs modally; on OK the edited texts go back to the holder.
    bool Execute(TComPropertiesDialog& dialog) override;
    // The reason the last open of the port failed, shown under the buttons until an open
    // succeeds (an empty text hides it).
    void ShowPortPermission(const TPortPermission& permission);

    QComboBox* PortNumCBox;
    QComboBox* SpeedCBox;
    QPushButton* btOK;
    QPushButton* btCancel;
    QComboBox* StopBitCBox;
    QComboBox* ParitetCBox;
    QComboBox* PeriodCBox;
    QComboBox* DTRcontrolCBox;
    QComboBox* RTScontrolCBox;
    QLabel* PermissionLabel;

private:
    // OK and Enter: accepts the window unless a text cannot be used, which is said.
    void Confirm();
    QComboBox* AddField(const char* name, const QString& label, int left, int top, int width,
                        const QStringList& items);
};
