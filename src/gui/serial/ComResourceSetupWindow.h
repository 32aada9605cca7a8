#pragma once
// The port settings window: a view of the channel's settings holder.

#include "serial/ComResourceSetup.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// "COM1".."COM4", then the serial devices present on this machine.
QStringList PortNameChoices();

class TComPropertiesWindow : public QDialog, public IComPropertiesView {
    Q_OBJECT
public:
    // Without a parent window: the channel owns its view.
    TComPropertiesWindow();

    // Shows the seven texts, runs modally; on OK the edited texts go back to the holder.
    bool Execute(TComPropertiesDialog& dialog) override;

    QComboBox* PortNumCBox;
    QComboBox* SpeedCBox;
    QPushButton* btOK;
    QPushButton* btCancel;
    QComboBox* StopBitCBox;
    QComboBox* ParitetCBox;
    QComboBox* PeriodCBox;
    QComboBox* DTRcontrolCBox;
    QComboBox* RTScontrolCBox;

private:
    QComboBox* AddField(const char* name, const QString& label, int left, int top, int width,
                        const QStringList& items);
};
