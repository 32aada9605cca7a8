#pragma once
// A trend plot in a resizable window of its own. Opening the window takes the plot off its
// page, where a note with "Вернуть на страницу" holds its place; closing the window puts the
// plot back. The plot stays the same object, so a live plot goes on updating in the window.
// The window opens at the size and place the user left it (per plot). The window's buttons and
// the plot's context menu (on the page too) save the picture ("Сохранить изображение").

#include <QWidget>

class QPushButton;
class QVBoxLayout;
class TTrendPlot;

class TPlotWindow : public QWidget {
    Q_OBJECT
public:
    // name: the plot's key among the user's settings (geometry, last image file); page: the
    // page the plot is on, which owns the window.
    TPlotWindow(TTrendPlot* plot, const QString& name, const QString& title, QWidget* page);
    ~TPlotWindow() override;

    // Takes the plot into the window and shows it; raises the window when it is open.
    void Open();
    bool IsOpen() const { return standIn_ != nullptr; }
    // "Сохранить изображение" for the plot where it is now.
    void SaveImage();

    QPushButton* AutoscaleButton;
    QPushButton* SaveButton;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PutBack();
    void KeepGeometry();
    void ShowContextMenu(const QPoint& at);

    TTrendPlot* plot_;
    QString name_;
    QVBoxLayout* body_;
    QWidget* standIn_ = nullptr; // on the page while the plot is here
};
