/*
 * Declares the About dialog, whose widgets are public members and whose version text is stored
 * beside its label.
 */
#pragma once
// The About box.

#include <QDialog>

class QLabel;
class QPushButton;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* owner);

    QString VersionNumber() const { return FVersionNumber; }
    void SetVersionNumber(const QString& version);

    QWidget* AboutPanel;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* VersionNumberLabel;
    QPushButton* BitBtn1;

protected:
    void reject() override {} // only OK (or Enter) closes the box

private:
    // The version last given to SetVersionNumber; empty until then.
    QString FVersionNumber;
};

extern TAboutForm* AboutForm;
