/*
 * A dialog that asks a range of unit numbers through TUnitSearch, one number per turn of the event
 * loop, and lists each unit found for the operator to choose from. StartSearch makes a new search
 * and queues NextStep on a zero-delay timer. Each NextStep runs one Step, adds any unit found to
 * the list with its number stored as UserRole data, and queues itself again until the search is
 * done or stopped, so the window stays responsive between exchanges. EndSearch restores the
 * controls and reports the outcome. ChosenNumber reads the number from the selected row and gives
 * 0 when no row is selected.
 */
#include "gui/shell/UnitSearchWindow.h"

#include "device/UnitSearch.h"
#include "protocol/OpenProtocolDriver.h"
#include "gui/common/OperatorMessages.h"
#include "text/Cp1251.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QSpinBox* NumberBox(int value) {
    auto* box = new QSpinBox;
    // Both boxes share the search's bounds; their order is checked only when a search starts.
    box->setRange(SearchLowest, SearchHighest);
    box->setValue(value);
    return box;
}

QString UnitRow(const TFoundUnit& unit) {
    const QString serial = QString::fromStdString(Cp1251ToUtf8(unit.Serial));
    // The serial is converted from CP1251, and an empty serial shows a placeholder instead.
    return QString(Msg::SearchRow)
        .arg(unit.Number)
        .arg(serial.isEmpty() ? QString(Msg::SearchNoSerial) : serial);
}

} // namespace

TUnitSearchWindow::TUnitSearchWindow(TOpenProtocolDriver& driver, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      driver_(driver) {
    setObjectName("UnitSearchWindow");
    setWindowTitle("Поиск приборов");
    From = NumberBox(SearchDefaultFirst);
    From->setObjectName("From");
    To = NumberBox(SearchDefaultLast);
    To->setObjectName("To");
    StartButton = new QPushButton("Начать поиск");
    StartButton->setObjectName("StartButton");
    StopButton = new QPushButton("Остановить");
    StopButton->setObjectName("StopButton");
    StopButton->setEnabled(false);
    Progress = new QProgressBar;
    Progress->setObjectName("Progress");
    Progress->setValue(0);
    Asking = new QLabel(" ");
    Asking->setObjectName("Asking");
    Found = new QListWidget;
    Found->setObjectName("Found");
    Found->setMinimumHeight(120);
    OkButton = new QPushButton("OK");
    OkButton->setObjectName("OkButton");
    OkButton->setEnabled(false);
    CancelButton = new QPushButton("Отмена");
    CancelButton->setObjectName("CancelButton");

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel("Номера приборов с"));
    range->addWidget(From);
    range->addWidget(new QLabel("по"));
    range->addWidget(To);
    range->addStretch();
    range->addWidget(StartButton);
    range->addWidget(StopButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(Progress);
    layout->addWidget(Asking);
    layout->addWidget(new QLabel("Найденные приборы:"));
    layout->addWidget(Found);
    layout->addLayout(buttons);

    connect(StartButton, &QPushButton::clicked, this, &TUnitSearchWindow::StartSearch);
    // Only sets a flag: the step under way finishes, and the next NextStep ends the search.
    connect(StopButton, &QPushButton::clicked, this, [this] { stopAsked_ = true; });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TUnitSearchWindow::reject);
    // OK is enabled only when no search is running and a row is selected.
    connect(Found, &QListWidget::itemSelectionChanged, this,
            [this] { OkButton->setEnabled(!searching_ && ChosenNumber() != 0); });
    connect(Found, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click accepts only when no search is running.
        if (!searching_) accept();
    });
    resize(380, 300);
}

TUnitSearchWindow::~TUnitSearchWindow() = default;

int TUnitSearchWindow::ChosenNumber() const {
    const QListWidgetItem* item = Found->currentItem();
    // A current item that is not selected counts as no choice, giving 0.
    return item != nullptr && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

void TUnitSearchWindow::StartSearch() {
    // A second start while a search runs is ignored.
    if (searching_) return;
    // A reversed range only shows a message, and the earlier results stay.
    if (From->value() > To->value()) {
        Asking->setText(Msg::SearchReversed);
        return;
    }
    // Replaces any earlier search, dropping its results and fault.
    search_ = std::make_unique<TUnitSearch>(driver_, From->value(), To->value());
    Found->clear();
    searching_ = true;
    stopAsked_ = false;
    // OK stays disabled for the whole search.
    for (QWidget* w : std::initializer_list<QWidget*>{From, To, StartButton, OkButton})
        w->setEnabled(false);
    StopButton->setEnabled(true);
    Progress->setRange(0, search_->Total());
    Progress->setValue(0);
    ShowAsking();
    // The zero-delay timer lets the first exchange run after the window has drawn its new state.
    QTimer::singleShot(0, this, &TUnitSearchWindow::NextStep);
}

void TUnitSearchWindow::ShowAsking() {
    Asking->setText(QString(Msg::SearchAsking)
                        .arg(search_->Current())
                        .arg(search_->Asked() + 1)
                        .arg(search_->Total())
                        .arg(search_->Found().size()));
}

void TUnitSearchWindow::NextStep() {
    // A reject in between clears searching_, so a step still queued does nothing.
    if (!searching_) return;
    if (stopAsked_ || search_->Done()) {
        // A stop counts only when numbers remained; a stop after the last number is reported as a
        // full search.
        EndSearch(stopAsked_ && !search_->Done());
        return;
    }
    if (search_->Step()) {
        // Step returning true means it found a unit, which is the newest entry at the back of
        // Found.
        const TFoundUnit& unit = search_->Found().back();
        auto* row = new QListWidgetItem(UnitRow(unit), Found);
        row->setData(Qt::UserRole, int(unit.Number));
    }
    Progress->setValue(search_->Asked());
    // Asked()+1 is the count of the next attempt, shown only while an attempt remains.
    if (!search_->Done()) ShowAsking();
    QTimer::singleShot(0, this, &TUnitSearchWindow::NextStep);
}

// What the search came to; a search that did not reach its last number says the list is
// partial and how far it went.
void TUnitSearchWindow::EndSearch(bool stopped) {
    searching_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{From, To, StartButton})
        w->setEnabled(true);
    StopButton->setEnabled(false);
    const int found = static_cast<int>(search_->Found().size());
    const QString asked = QString(Msg::SearchAsked)
                              .arg(search_->First())
                              .arg(search_->First() + search_->Asked() - 1);
    QString text;
    // A link fault outranks a stop: the text names a busy line or an unavailable port, together
    // with the range reached.
    if (search_->Fault() != TLinkFault::None)
        text = QString(Msg::SearchCut)
                   .arg(search_->Fault() == TLinkFault::LineNotLeased ? Msg::ReadLineBusy
                                                                      : Msg::ReadPortUnavailable)
                   .arg(asked);
    else if (stopped)
        text = QString(Msg::SearchStopped).arg(asked);
    else
        text = found == 0 ? QString(Msg::SearchNoneFound).arg(asked)
                          : QString(Msg::SearchDone).arg(found);
    Asking->setText(text);
    // The first unit found is made current so OK works at once, unless the operator has already
    // chosen one.
    if (found > 0 && ChosenNumber() == 0) Found->setCurrentRow(0);
    OkButton->setEnabled(ChosenNumber() != 0);
}

void TUnitSearchWindow::reject() {
    // Steps run between the window's events: closing it asks no further number.
    stopAsked_ = true;
    // Clearing searching_ makes any queued NextStep return at once, so EndSearch does not run
    // after the window closes.
    searching_ = false;
    QDialog::reject();
}
