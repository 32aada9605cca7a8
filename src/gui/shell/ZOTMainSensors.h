#pragma once
// The three sensor sub-pages of the main window: the grids SensorGrid ("Датчики"), SensorGridEx
// ("Датчики - Настройка") and SensorGridDat ("Датчики - Измерение"), their fill routines from the
// device model's sensor tables, the switching of in-place editing by the cursor's column, and the
// copying of edits back into the tables.

#include "gui/shell/SensorGrid.h"

#include <QObject>

#include <functional>
#include <string>

class TOPVarList;

// Cell text of a sensor status: the value as a decimal integer (0 when it is not one), its low
// 8 bits as two upper-case hexadecimal digits; empty for an empty value (not read).
std::string SensorStatusText(const std::string& value);

// A sensor table of the device model with the template it was expanded from; either may be
// absent.
struct TSensorTable {
    TOPVarList* List = nullptr;
    TOPVarList* Template = nullptr;
};

class TSensorPages : public QObject {
    Q_OBJECT
public:
    // The grids are put on the three given sub-pages, each filling its page.
    TSensorPages(QWidget* setupPage, QWidget* coefPage, QWidget* dataPage, QObject* parent);

    TSensorGrid* SensorGrid;
    TSensorGrid* SensorGridEx;
    TSensorGrid* SensorGridDat;

    // Fill a grid from its table; a missing or empty table hides the grid.
    void ShowSensorSetup(TSensorTable table);
    void ShowSensorCoefs(TSensorTable table);
    void ShowSensorData(TSensorTable table);

    // The grid cases of the change tracking: the editable cells of SensorGrid go back into the
    // settings table, those of SensorGridEx into the coefficient table; the measurement grid
    // and other controls store nothing. accept gives a cell's text as the value to keep (code
    // page 1251), or refuses it: the cell then shows the table's value again. True when a value
    // of a table changed.
    using TAcceptCell =
        std::function<bool(const std::string& name, const QString& text, std::string& value)>;
    bool StoreGridEdits(const QObject* grid, TSensorTable setup, TSensorTable coefs,
                        const TAcceptCell& accept);

signals:
    // A key release in a grid or an edited cell: the change tracking should run for the grid.
    void DataChanged(QObject* grid);

private:
    void Fill(TSensorGrid& grid, TSensorTable table, int statusPosition);
    // In-place editing is on exactly while the cursor is in one of the grid's editable columns;
    // a key release also runs the change tracking.
    void SensorGridKeyUp(TSensorGrid* grid);
    void SensorGridMouseUp(TSensorGrid* grid);
};
