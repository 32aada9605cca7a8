/*
 * Fills the three sensor grids from the model's sensor tables, switches in-place editing by the
 * cursor's column, and copies accepted cell edits back into the tables. Each table is a flat list
 * holding one run of template-width items per sensor, so grid row r, column k+1 shows list item
 * (r-1)*width+k. The main window reads a table through RunGroupRead under the wait window, then
 * shows it or falls back to the general page. It writes a table only when it is on screen and
 * completely read, then redisplays the table.
 */
#include "gui/shell/ZOTMainSensors.h"
#include "gui/common/OperatorMessages.h"

#include "device/ConfirmedWrite.h"
#include "device/ZOTzot.h"
#include "text/Convert.h"
#include "text/Cp1251.h"
#include "text/Filters.h"
#include "protocol/OpenProtocolVarList.h"
#include "gui/common/MessageBoxes.h"
#include "gui/shell/ZOTMain.h"
#include "gui/common/ZOTWaitWindow.h"

#include <QAction>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Template positions of STATUS in the settings and measurement templates.
constexpr int SetupStatusPosition = 6;
constexpr int DataStatusPosition = 1;
constexpr int NoStatusPosition = -1;

// Device text is in code page 1251 and is converted to UTF-8 before it becomes a QString, so
// Cyrillic values display correctly. StoreGridEdits compares cells through this same conversion.
QString FromDevice(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// The layout has zero margins, so the grid fills the whole sub-page. Returning the grid lets the
// constructor create and place each grid in one expression.
TSensorGrid* PlaceGrid(QWidget* page, TSensorGrid* grid) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}

} // namespace

// Examples: "200" gives the byte 0xC8, shown as "C8"; "-1" is masked to 255, shown as "FF"; "abc"
// is not an integer and shows "00"; a blank value shows nothing.
std::string SensorStatusText(const std::string& value) {
    if (TrimBlanks(value).empty()) return {};
    int32_t status = 0;
    if (!TryStrToInt(value, status)) status = 0;
    return ByteToHex(static_cast<uint8_t>(status & 0xFF), true);
}

TSensorPages::TSensorPages(QWidget* setupPage, QWidget* coefPage, QWidget* dataPage,
                           QObject* parent)
    : QObject(parent) {
    const QString number = QString::fromUtf8("№");
    const QString value = QString::fromUtf8("Значение");
    const QString status = QString::fromUtf8("Статус");
    const QString parameter = QString::fromUtf8("Параметр");
    SensorGrid = PlaceGrid(setupPage,
                           new TSensorGrid("SensorGrid",
                                           {number, QString::fromUtf8("Активен"),
                                            QString::fromUtf8("Адрес"), QString::fromUtf8("Канал"),
                                            parameter, QString::fromUtf8("Позиция"), value, status},
                                           1, 5, setupPage));
    SensorGridEx =
        PlaceGrid(coefPage, new TSensorGrid("SensorGridEx", {number, parameter}, 1, 1, coefPage));
    SensorGridDat = PlaceGrid(
        dataPage, new TSensorGrid("SensorGridDat", {number, value, status}, 1, 0, dataPage));
    // Each lambda captures its grid, so the shared handlers and DataChanged know which of the
    // three grids acted.
    for (TSensorGrid* grid : {SensorGrid, SensorGridEx, SensorGridDat}) {
        connect(grid, &TSensorGrid::KeyUp, this, [this, grid] { SensorGridKeyUp(grid); });
        connect(grid, &TSensorGrid::MouseUp, this, [this, grid] { SensorGridMouseUp(grid); });
        connect(grid, &TSensorGrid::CellEdited, this, [this, grid] { emit DataChanged(grid); });
    }
}

void TSensorPages::ShowSensorSetup(TSensorTable table) {
    Fill(*SensorGrid, table, SetupStatusPosition);
}

void TSensorPages::ShowSensorCoefs(TSensorTable table) {
    Fill(*SensorGridEx, table, NoStatusPosition);
}

void TSensorPages::ShowSensorData(TSensorTable table) {
    Fill(*SensorGridDat, table, DataStatusPosition);
}

// The grid is hidden rather than cleared when there is nothing to show; this is how the empty
// tables passed after a failed or cleared read remove the grid.
void TSensorPages::Fill(TSensorGrid& grid, TSensorTable table, int statusPosition) {
    if (!table.List || !table.Template || table.List->Count() == 0 ||
        table.Template->Count() == 0) {
        grid.hide();
        return;
    }
    const int32_t width = table.Template->Count();
    const TOPVarListItem* statusItem = table.Template->Locate(statusPosition);
    const std::string statusName = statusItem ? statusItem->Name : std::string();
    // Row 0 holds the headers, so 3 sensors of an 8-item template (24 items) give 4 rows. Integer
    // division drops any trailing items that do not fill a whole row.
    grid.SetRowCount(table.List->Count() / width + 1);
    grid.show();
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.SetCell(0, row, QString::number(row));
        // Column 0 holds the row number, so template item k goes to column k+1, and items beyond
        // the grid's last column are not shown.
        for (int32_t k = 0; k < width && k + 1 < grid.ColCount(); ++k) {
            const TOPVarListItem* item = table.List->Locate((row - 1) * width + k);
            if (!item) continue;
            // An item is shown as a status when its name contains the name of the template's
            // status item. That value is then rendered as hex rather than shown raw.
            const bool isStatus = CountOccurrences(statusName, item->Name) > 0;
            grid.SetCell(k + 1, row,
                         FromDevice(isStatus ? SensorStatusText(item->Value) : item->Value));
        }
    }
}

bool TSensorPages::StoreGridEdits(const QObject* control, TSensorTable setup, TSensorTable coefs,
                                  const TAcceptCell& accept) {
    TSensorGrid* grid = control == SensorGrid     ? SensorGrid
                        : control == SensorGridEx ? SensorGridEx
                                                  : nullptr;
    // Any other control leaves grid null and returns false on the next line; the coefficient table
    // chosen here is then never used.
    const TSensorTable table = grid == SensorGrid ? setup : coefs;
    if (!grid || !table.List || !table.Template || table.Template->Count() == 0) return false;
    const int32_t width = table.Template->Count();
    bool changed = false;
    for (int row = 1; row < grid->RowCount(); ++row) {
        // The row numbers are rewritten, so any edit typed into column 0 is undone.
        grid->SetCell(0, row, QString::number(row));
        for (int32_t k = 0; k < width; ++k) {
            if (!grid->IsEditableColumn(k + 1)) continue;
            TOPVarListItem* item = table.List->Locate((row - 1) * width + k);
            if (!item) continue;
            const QString text = grid->Cell(k + 1, row);
            // Cells whose text still equals the table's converted value are skipped, so untouched
            // cells never reach accept.
            if (text == FromDevice(item->Value)) continue;
            std::string value;
            // A refused text is replaced by the table's current value, so the grid never shows a
            // value the table does not hold.
            if (!accept(item->Name, text, value)) {
                grid->SetCell(k + 1, row, FromDevice(item->Value));
                continue;
            }
            // The value accept produces may equal the stored one even though the text differed;
            // only a real difference counts as a change.
            changed = changed || item->Value != value;
            item->Value = value;
        }
    }
    return changed;
}

// A key release updates the editing state like a mouse release and also asks for change tracking.
// A mouse release alone stores nothing.
void TSensorPages::SensorGridKeyUp(TSensorGrid* grid) {
    SensorGridMouseUp(grid);
    emit DataChanged(grid);
}

void TSensorPages::SensorGridMouseUp(TSensorGrid* grid) {
    // In-place editing is switched on only while the cursor's column is editable.
    grid->SetEditing(grid->IsEditableColumn(grid->currentColumn()));
}

// The sensor pages as part of the main window.

namespace {

// Messages for the wait window during a sensor read and a sensor write.
const QString SensorsLoading = "загрузка параметров счетчиков";
const QString SensorsWriting = "запись параметров счетчиков";
const QString NoSensors = Msg::NoSensors;
const QString UnreadableSensorCount = Msg::SensorCountUnreadable;

} // namespace

// Each grid is placed on the Page1PageControl sub-page at the index of its table. Any grid edit
// then runs the window's general change tracking.
void TMainForm::BuildSensorPages() {
    SensorPages = new TSensorPages(Page1PageControl->widget(spSensors),
                                   Page1PageControl->widget(spSensorCoefs),
                                   Page1PageControl->widget(spSensorData), this);
    connect(SensorPages, &TSensorPages::DataChanged, this, &TMainForm::AnyDataChanged);
}

// Without a device model, the empty table makes Fill hide the grid.
TSensorTable TMainForm::SetupTable() const {
    if (!FDevice) return {};
    return {FDevice->SensorSetupVarList.get(), FDevice->SensorSetupTemplate.get()};
}

TSensorTable TMainForm::CoefTable() const {
    if (!FDevice) return {};
    return {FDevice->SensorCoefVarList.get(), FDevice->SensorCoefTemplate.get()};
}

TSensorTable TMainForm::DataTable() const {
    if (!FDevice) return {};
    return {FDevice->SensorDataVarList.get(), FDevice->SensorDataTemplate.get()};
}

// acReadSensorSetup, acReadSensorCoefs, acReadSensorData: run whatever the state. A unit that
// reports no sensors leaves the table empty: the operator is told, and the general page is
// selected and read instead. A unit that does not give its sensor count shows no table at all,
// and one whose count is not a number is told so; a table read that did not complete shows
// what it got, the rest empty.
void TMainForm::RunSensorRead(unsigned char action) {
    FOperationState = osReading;
    WaitWindow->ShowWithMessage(SensorsLoading);
    const int subPage = action == acReadSensorSetup   ? spSensors
                        : action == acReadSensorCoefs ? spSensorCoefs
                                                      : spSensorData;
    bool counted = false;
    // counted is set inside the read. The group counts as complete only when the sensor count was
    // read and the whole table came.
    RunGroupRead(subPage, [&] {
        counted = action == acReadSensorSetup   ? FDevice->ReadSensorSetup()
                  : action == acReadSensorCoefs ? FDevice->ReadSensorCoefs()
                                                : FDevice->ReadSensorData();
        return counted && FDevice->TableReadComplete();
    });
    WaitWindow->hide();
    // An unreadable count first clears the grid of the current sub-page, then warns with the
    // quoted value, or with the empty-count text when the value is blank.
    if (const TOPVarListItem* count = FDevice->UnreadableCount()) {
        ShowSensorTable(subPage, {}); // the other unit's table is gone before the box shows
        ShowMessage(this, TMsgKind::Warning,
                    UnreadableSensorCount.arg(count->Value.empty()
                                                  ? QString(Msg::SensorCountEmpty)
                                                  : "«" + FromDevice(count->Value) + "»"),
                    TMsgButtons::Ok);
    }
    const TSensorTable table = subPage == spSensors       ? SetupTable()
                               : subPage == spSensorCoefs ? CoefTable()
                                                          : DataTable();
    // The count was read but the table is empty: the operator is told, and the general page is
    // shown and read instead.
    if (counted && (!table.List || table.List->Count() == 0)) {
        ShowMessage(this, TMsgKind::Information, NoSensors, TMsgButtons::Ok);
        {
            // The page change is run here, once, whatever page was current.
            QSignalBlocker quiet(Page1PageControl);
            Page1PageControl->setCurrentIndex(spCommon);
        }
        // The blocker keeps setCurrentIndex from emitting its own page change. The change handler
        // is then called here exactly once, even when spCommon was already current and no signal
        // would have come.
        Page1PageControlChange();
    } else {
        // A read that gave no count shows an empty table, which hides the grid.
        ShowSensorTable(subPage, counted ? table : TSensorTable{});
    }
    FOperationState = osIdle;
}

void TMainForm::ShowSensorTable(int subPage, TSensorTable table) {
    if (subPage == spSensors)
        SensorPages->ShowSensorSetup(table);
    else if (subPage == spSensorCoefs)
        SensorPages->ShowSensorCoefs(table);
    else
        SensorPages->ShowSensorData(table);
}

// acWriteSensorSetup, acWriteSensorCoefs: only from idle and for the table on screen, read
// completely; each value is confirmed by the unit's answer, which the grid then shows.
void TMainForm::RunSensorWrite(unsigned char action) {
    // Only the setup action maps to spSensors; every other action writes the coefficients.
    const int subPage = action == acWriteSensorSetup ? spSensors : spSensorCoefs;
    if (FOperationState != osIdle || !GroupWritable(subPage)) return;
    FOperationState = osWriting;
    WaitWindow->ShowWithMessage(SensorsWriting);
    const TWriteOutcome outcome = action == acWriteSensorSetup
                                      ? WriteSensorSetupConfirmed(*FDevice)
                                      : WriteSensorCoefsConfirmed(*FDevice);
    WaitWindow->hide();
    // The grid is filled again from the table, so it shows the values as the unit confirmed them.
    ShowSensorTable(subPage, subPage == spSensors ? SetupTable() : CoefTable());
    FOperationState = osIdle;
    // The outcome is reported after the state has returned to idle.
    ReportWrite(subPage, outcome);
}
