#pragma once
// "Поиск приборов": asks a range of unit numbers for their serial numbers, one number at a
// time on the window's own thread, with the number being asked, a progress bar, the units found
// so far and a stop between two requests. The caller holds the line's lease while the window is
// open. A found unit chosen with OK is the window's result.

#include <QDialog>

#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TOpenProtocolDriver;
class TUnitSearch;

class TUnitSearchWindow : public QDialog {
    Q_OBJECT
public:
    explicit TUnitSearchWindow(TOpenProtocolDriver& driver, QWidget* parent = nullptr);
    ~TUnitSearchWindow() override;

    // The unit chosen in the list (1..255); 0 when none is.
    int ChosenNumber() const;
    bool Searching() const { return searching_; }

    QSpinBox* From;           // "С номера"
    QSpinBox* To;             // "по номер"
    QPushButton* StartButton; // "Начать поиск"
    QPushButton* StopButton;  // "Остановить"
    QProgressBar* Progress;
    QLabel* Asking;            // the number being asked, then what the search came to
    QListWidget* Found;        // one row a unit: its number and serial number
    QPushButton* OkButton;     // takes the unit chosen
    QPushButton* CancelButton; // "Отмена": stops a search and closes

protected:
    void reject() override;

private:
    void StartSearch();
    // One number, then back to the event loop so that a stop is seen before the next.
    void NextStep();
    void EndSearch(bool stopped);
    void ShowAsking();

    TOpenProtocolDriver& driver_;
    std::unique_ptr<TUnitSearch> search_;
    bool searching_ = false;
    bool stopAsked_ = false;
};
