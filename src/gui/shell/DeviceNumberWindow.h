#pragma once
// "Номер прибора": the number of the unit the window talks to, 1..255, with OK, "Отмена" and
// "Поиск приборов", which runs the search of the line and takes the unit chosen there.

#include <QDialog>

#include <functional>

class QPushButton;
class QSpinBox;

class TDeviceNumberWindow : public QDialog {
    Q_OBJECT
public:
    // search runs the search window and gives the number chosen in it, 0 for none.
    TDeviceNumberWindow(int current, std::function<int()> search, QWidget* parent = nullptr);

    int Number() const;

    QSpinBox* NumberBox;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* SearchButton; // "Поиск приборов"

private:
    std::function<int()> search_;
};
