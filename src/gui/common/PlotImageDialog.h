#pragma once
// "Сохранить изображение": a plot as a PNG picture or a PDF page (by the file name's extension),
// at the size it has on screen or one the operator types. The file is replaced whole or not at
// all; the last file named is offered again next time (per user, per plot).

#include <QDialog>

class QCustomPlot;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TPlotImageDialog : public QDialog {
    Q_OBJECT
public:
    // name: the plot's key among the user's settings and its file name when none was saved.
    TPlotImageDialog(QCustomPlot* plot, const QString& name, QWidget* parent);

    // Saves and closes; a bad name or a failed write says why and keeps the dialog open.
    void accept() override;

    QLineEdit* FileName;
    QPushButton* Browse;
    QSpinBox* ImageWidth;
    QSpinBox* ImageHeight;
    QPushButton* ScreenSize; // back to the plot's size on screen
    QPushButton* SaveButton;

private:
    QCustomPlot* plot_;
    QString name_;
};
