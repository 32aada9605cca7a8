// The sensor grids on their own: fills from hand-made tables, the status display, the switching
// of in-place editing and the way edits reach the tables.

#include "gui/shell/ZOTMainSensors.h"

#include "text/Cp1251.h"
#include "protocol/OpenProtocolVarList.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// Test sources are UTF-8, so Cyrillic literals go through fromUtf8 before they are compared with
// grid text.
QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Builds a per-sensor variable name with the number zero-padded to three digits: sensor 7 and
// "CHANNEL" give "S007_CHANNEL".
std::string SensorName(int sensor, const std::string& name) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "S%03d_", sensor);
    return tag + name;
}

// A template and its table expanded for a number of sensors, values from a function.
struct Table {
    TOPVarList Template;
    TOPVarList List;

    // The template holds the bare names with empty values. The list repeats them sensor by sensor
    // in template order, so position p of sensor s sits at index (s-1)*Count+p. For example,
    // setup's CHANNEL (position 2) of sensor 4 is at 3*7+2=23.
    Table(const std::vector<std::string>& names, int sensors,
          std::string (*value)(int sensor, const std::string& name)) {
        for (const std::string& name : names)
            Template.AddVar(name, "", "");
        for (int s = 1; s <= sensors; ++s)
            for (const std::string& name : names)
                List.AddVar(SensorName(s, name), "", value(s, name));
    }
    // The view points into this Table's own lists, so the Table must outlive any grid fill or
    // store that uses it.
    TSensorTable View() { return {&List, &Template}; }
    // The sensor is counted from 1 and the position from 0, following the index rule of the
    // constructor.
    std::string Value(int sensor, int position) {
        return List.Locate((sensor - 1) * Template.Count() + position)->Value;
    }
};

// STATUS is the sensor times ten, so sensor 26 gives 260, whose low byte 0x04 shows as "04".
// POSITION is Cyrillic encoded in CP1251. Any other name gives its first two letters plus the
// number, as "CH3" for sensor 3's CHANNEL.
std::string SetupValue(int sensor, const std::string& name) {
    if (name == "STATUS") return std::to_string(sensor * 10);
    if (name == "POSITION") return Utf8ToCp1251("труба " + std::to_string(sensor));
    return name.substr(0, 2) + std::to_string(sensor);
}

// A status of 255 shows as "FF"; a measurement value is the sensor number plus ".5", as "3.5" for
// sensor 3.
std::string DataValue(int sensor, const std::string& name) {
    return name == "STATUS" ? "255" : std::to_string(sensor) + ".5";
}

const std::vector<std::string> SetupNames = {"ACTIVE",   "NETADDRESS", "CHANNEL", "PARAMETR",
                                             "POSITION", "VALUE",      "STATUS"};

class SensorPagesTest : public ::testing::Test {
protected:
    QWidget window;
    // Members are built in declaration order, so the three pages exist, parented to window, before
    // sensors takes them.
    QWidget* pages[3] = {new QWidget(&window), new QWidget(&window), new QWidget(&window)};
    TSensorPages sensors{pages[0], pages[1], pages[2], nullptr};
    // With 32 sensors the settings and coefficient grids get 33 rows, counting the header; the 3
    // measurement sensors give 4 rows.
    Table setup{SetupNames, 32, SetupValue};
    Table coefs{
        {"KOEFFICIENT"}, 32, [](int s, const std::string&) { return "1.0" + std::to_string(s); }};
    Table data{{"VALUE", "STATUS"}, 3, DataValue};

    // The DataChanged connection is made before the grids are first filled, so every later edit or
    // key release reaches the tables through it.
    void SetUp() override {
        window.resize(520, 380);
        pages[0]->setGeometry(0, 0, 520, 380);
        // What the main window's change tracking does for the grids when no read runs.
        QObject::connect(&sensors, &TSensorPages::DataChanged, [this](QObject* grid) {
            // The converter turns the typed text into CP1251 and returns true to accept every
            // value; only the setup and coefficient tables are passed, so the measurement table is
            // never written.
            sensors.StoreGridEdits(grid, setup.View(), coefs.View(),
                                   [](const std::string&, const QString& text, std::string& value) {
                                       value = Utf8ToCp1251(text.toStdString());
                                       return true;
                                   });
        });
        window.show();
        sensors.ShowSensorSetup(setup.View());
        sensors.ShowSensorCoefs(coefs.View());
        sensors.ShowSensorData(data.View());
    }

    // Moves the cursor with an arrow key (press and release, as the operator does).
    static void MoveTo(TSensorGrid* grid, int col, int row) {
        // Starts next to the target column and steps onto it with an arrow, so the key release
        // arrives on the target cell. With 8 columns and col 7, 7+1 is not below 8, so it starts
        // at column 6 and presses Right. Grid rows count the header as 0, hence row - 1 for the
        // model.
        grid->setCurrentCell(row - 1, col + 1 < grid->ColCount() ? col + 1 : col - 1);
        QTest::keyClick(grid, col + 1 < grid->ColCount() ? Qt::Key_Left : Qt::Key_Right);
        ASSERT_EQ(grid->currentColumn(), col);
        ASSERT_EQ(grid->currentRow(), row - 1);
    }

    // Returns null when no in-place editor is open, which the tests use to prove a column refused
    // editing.
    static QLineEdit* OpenEditor(TSensorGrid* grid) { return grid->findChild<QLineEdit*>(); }
};

// 300 is 0x12C, so it shows "2C", and -1 shows "FF". Text that is not a whole number shows "00".
// Empty or blank input shows nothing.
TEST(SensorStatusText, LowEightBitsAsTwoHexDigits) {
    struct Case {
        const char* value;
        const char* shown;
    } cases[] = {{"255", "FF"}, {"3", "03"},   {"300", "2C"}, {"abc", "00"}, {"0", "00"},
                 {"-1", "FF"},  {"12x", "00"}, {"", ""},      {" ", ""}}; // not read (an incomplete
                                                                          // read): nothing shown
    for (const Case& c : cases)
        EXPECT_EQ(SensorStatusText(c.value), c.shown) << c.value;
}

TEST_F(SensorPagesTest, SettingsGridShowsEverySensorWithStatusInHex) {
    TSensorGrid* grid = sensors.SensorGrid;
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->RowCount(), 33);
    ASSERT_EQ(grid->ColCount(), 8);
    const char* titles[] = {"№",        "Активен", "Адрес",    "Канал",
                            "Параметр", "Позиция", "Значение", "Статус"};
    for (int col = 0; col < 8; ++col)
        EXPECT_EQ(grid->Cell(col, 0), Utf8(titles[col]));
    for (int row : {1, 12, 32}) {
        EXPECT_EQ(grid->Cell(0, row), QString::number(row));
        EXPECT_EQ(grid->Cell(3, row), "CH" + QString::number(row));
        EXPECT_EQ(grid->Cell(5, row), Utf8("труба ") + QString::number(row));
    }
    EXPECT_EQ(grid->Cell(7, 1), "0A");
    // Row 26 holds status 260.
    EXPECT_EQ(grid->Cell(7, 26), "04"); // 260
    EXPECT_EQ(grid->Cell(6, 2), "VA2");
}

TEST_F(SensorPagesTest, CoefficientAndMeasurementGridsFollowTheirTables) {
    EXPECT_EQ(sensors.SensorGridEx->RowCount(), 33);
    EXPECT_EQ(sensors.SensorGridEx->ColCount(), 2);
    EXPECT_EQ(sensors.SensorGridEx->Cell(1, 0), Utf8("Параметр"));
    EXPECT_EQ(sensors.SensorGridEx->Cell(1, 7), "1.07");
    TSensorGrid* dat = sensors.SensorGridDat;
    EXPECT_EQ(dat->RowCount(), 4);
    ASSERT_EQ(dat->ColCount(), 3);
    EXPECT_EQ(dat->Cell(1, 0), Utf8("Значение"));
    EXPECT_EQ(dat->Cell(2, 0), Utf8("Статус"));
    EXPECT_EQ(dat->Cell(1, 3), "3.5");
    EXPECT_EQ(dat->Cell(2, 3), "FF");
}

// Each case first refills the grid with the good table, so the hiding is caused by the case's own
// table.
TEST_F(SensorPagesTest, MissingOrEmptyTableHidesTheGrid) {
    TOPVarList empty;
    struct Case {
        const char* what;
        TSensorTable table;
    } cases[] = {{"no table", {}},
                 {"empty table", {&empty, &data.Template}},
                 {"no template", {&data.List, nullptr}},
                 {"empty template", {&data.List, &empty}}};
    for (const Case& c : cases) {
        sensors.ShowSensorData(data.View());
        ASSERT_TRUE(sensors.SensorGridDat->isVisible()) << c.what;
        sensors.ShowSensorData(c.table);
        EXPECT_FALSE(sensors.SensorGridDat->isVisible()) << c.what;
    }
}

TEST_F(SensorPagesTest, EditingFollowsTheCursorColumn) {
    struct Case {
        TSensorGrid* grid;
        int col;
        bool editing;
    } cases[] = {{sensors.SensorGrid, 1, true},     {sensors.SensorGrid, 3, true},
                 {sensors.SensorGrid, 5, true},     {sensors.SensorGrid, 6, false},
                 {sensors.SensorGrid, 7, false},    {sensors.SensorGridEx, 1, true},
                 {sensors.SensorGridDat, 1, false}, {sensors.SensorGridDat, 2, false}};
    for (const Case& c : cases) {
        // Setting the opposite flag first shows that the move itself sets Editing, not a value
        // left over.
        c.grid->SetEditing(!c.editing);
        MoveTo(c.grid, c.col, 2);
        EXPECT_EQ(c.grid->Editing(), c.editing) << c.grid->objectName().toStdString() << c.col;
        // A mouse release applies the same rule.
        c.grid->SetEditing(!c.editing);
        // Model row 1 is grid row 2, the row MoveTo used.
        const QRect cell = c.grid->visualRect(c.grid->model()->index(1, c.col));
        QTest::mouseClick(c.grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(c.grid->Editing(), c.editing) << c.grid->objectName().toStdString() << c.col;
    }
}

TEST_F(SensorPagesTest, TypingInChannelReachesTheTableAtOnce) {
    TSensorGrid* grid = sensors.SensorGrid;
    MoveTo(grid, 3, 4);
    QTest::keyClick(grid, Qt::Key_7);
    QLineEdit* editor = OpenEditor(grid);
    ASSERT_NE(editor, nullptr);
    // There is no key code for Б, so it is sent as text alone with Key_unknown.
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, Utf8("Б"), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_9);
    // The editor is still open: the table already holds what was typed.
    EXPECT_EQ(setup.Value(4, 2), Utf8ToCp1251("7Б9"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid->Cell(3, 4), Utf8("7Б9"));
    EXPECT_EQ(setup.Value(4, 2), Utf8ToCp1251("7Б9"));
}

TEST_F(SensorPagesTest, ValueAndStatusColumnsTakeNoEditor) {
    TSensorGrid* grid = sensors.SensorGrid;
    for (int col : {0, 6, 7}) {
        grid->setCurrentCell(1, col);
        grid->SetEditing(true); // even with editing left on from another column
        QTest::keyClick(grid, Qt::Key_1);
        QTest::keyClick(grid, Qt::Key_F2);
        EXPECT_EQ(OpenEditor(grid), nullptr) << col;
    }
    // Positions 5 and 6 are VALUE and STATUS, still as SetupValue made them, so neither keystroke
    // nor F2 reached the table.
    EXPECT_EQ(setup.Value(2, 5), "VA2");
    EXPECT_EQ(setup.Value(2, 6), "20");
}

TEST_F(SensorPagesTest, KeyReleaseStoresOnlyEditableColumns) {
    TSensorGrid* grid = sensors.SensorGrid;
    // Index 7+6 is sensor 2's STATUS.
    setup.List.Locate(7 + 6)->Value = "300"; // shown as 2C after the next fill
    sensors.ShowSensorSetup(setup.View());
    for (int col = 1; col <= 7; ++col)
        grid->SetCell(col, 2, "x" + QString::number(col));
    MoveTo(grid, 2, 2);
    // Column c maps to position c-1, so only the five editable columns reach the table.
    for (int position = 0; position < 5; ++position)
        EXPECT_EQ(setup.Value(2, position), "x" + std::to_string(position + 1));
    EXPECT_EQ(setup.Value(2, 5), "VA2");
    EXPECT_EQ(setup.Value(2, 6), "300");
    EXPECT_EQ(grid->Cell(7, 2), "x7"); // the display alone changed
}

TEST_F(SensorPagesTest, MeasurementGridIsNeverStored) {
    // The measurement grid's edit and key release change no table, and the other tables stay
    // untouched too.
    sensors.SensorGridDat->SetCell(1, 1, "9");
    MoveTo(sensors.SensorGridDat, 1, 1);
    EXPECT_EQ(data.Value(1, 0), "1.5");
    EXPECT_EQ(setup.Value(1, 0), "AC1");
    EXPECT_EQ(coefs.Value(1, 0), "1.01");
}

} // namespace
