/*
 * The dialog side of the archive parameter selector. It lays out the variable grid, a reference
 * line, the step and range spin boxes, and the template and closing buttons. It passes every
 * click, edit and key to Selector_, which holds the selection logic and calls the Show methods
 * back to update the screen. Showing a number blocks the spin box's signals, so a shown value is
 * not sent back to Selector_ as an edit. OK asks Selector_ for a refusal text and closes only when
 * it is empty. The grid's keys and mouse events go through eventFilter, where Space and clicks
 * toggle a row's mark.
 */
#include "gui/archive/DeviceArchiveParamSelectorForm.h"

#include "gui/archive/ArchiveFileDialogs.h"
#include "gui/archive/ArchiveTexts.h"
#include "gui/common/MessageBoxes.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TArchiveParamSelectorForm* ArchiveParamSelector = nullptr;

namespace {

constexpr int MarkColumn = 1;
// Text of the mark column on a checked row; an unchecked row has empty text.
const QString Mark = " V";

QPushButton* Button(const QString& caption, QWidget* parent, const char* name) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // With auto-default off, a focused button does not take over Enter, which stays with OK as the
    // one default button.
    button->setAutoDefault(false);
    return button;
}

QSpinBox* NumberEdit(QWidget* parent, const char* name) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    // The range stays 1..1 until ShowNumberFields, at the end of the constructor, shows
    // Selector_'s fields.
    edit->setRange(1, 1);
    edit->setValue(1);
    edit->setMinimumWidth(90);
    return edit;
}

} // namespace

TArchiveParamSelectorForm::TArchiveParamSelectorForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), Selector_(*this) {
    setObjectName("ArchiveParamSelector");
    setWindowTitle("Параметры архива");
    Heading = new QLabel("Содержание архива", this);
    BuildGrid();
    ReferencePanel = new QLabel(this);
    ReferencePanel->setObjectName("ReferencePanel");
    ReferencePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ReferencePanel->setStyleSheet("color: rgb(0, 0, 128);");
    ReferencePanel->setFixedHeight(std::max(22, ReferencePanel->fontMetrics().height() + 8));
    BuildSampleGroup();

    ResetBtn = Button("Сбросить", this, "ResetBtn");
    LoadBtn = Button("Загрузить", this, "LoadBtn");
    SaveBtn = Button("Сохранить", this, "SaveBtn");
    OkBtn = Button("OK", this, "OkBtn");
    OkBtn->setDefault(true);
    CancelBtn = Button("Отменить", this, "CancelBtn");
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* templates = new QHBoxLayout;
    templates->addWidget(ResetBtn);
    templates->addWidget(LoadBtn);
    templates->addWidget(SaveBtn);
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(OkBtn);
    closing->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    // The layout fixes the dialog to its contents' size, which together with the fixed-size hint
    // keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Heading);
    layout->addWidget(VarListGrid);
    layout->addWidget(ReferencePanel);
    layout->addWidget(SampleGroup);
    layout->addLayout(templates);
    layout->addWidget(separator);
    layout->addLayout(closing);

    connect(ResetBtn, &QPushButton::clicked, this, [this] { Selector_.ResetClick(); });
    connect(LoadBtn, &QPushButton::clicked, this, [this] { Selector_.LoadClick(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { Selector_.SaveClick(); });
    connect(OkBtn, &QPushButton::clicked, this, &TArchiveParamSelectorForm::Confirm);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Done last, when all three spin boxes exist.
    ShowNumberFields(Selector_.StepField(), Selector_.LowRangeField(), Selector_.HighRangeField());
}

TArchiveParamSelectorForm::~TArchiveParamSelectorForm() {
    // The filters are removed and the grid deleted here, before QDialog's destructor deletes its
    // children, so eventFilter is not called on a form whose own part is already destroyed.
    VarListGrid->viewport()->removeEventFilter(this);
    VarListGrid->removeEventFilter(this);
    delete VarListGrid;
}

void TArchiveParamSelectorForm::BuildGrid() {
    VarListGrid = new QTableWidget(0, 2, this);
    VarListGrid->setObjectName("VarListGrid");
    VarListGrid->horizontalHeader()->hide();
    VarListGrid->verticalHeader()->hide();
    VarListGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VarListGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    VarListGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VarListGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int rowHeight = std::max(18, VarListGrid->fontMetrics().height() + 4);
    VarListGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    VarListGrid->verticalHeader()->setDefaultSectionSize(rowHeight);
    VarListGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    VarListGrid->horizontalHeader()->setSectionResizeMode(MarkColumn, QHeaderView::Fixed);
    VarListGrid->horizontalHeader()->resizeSection(MarkColumn, rowHeight);
    // Twelve rows show at a time; the width is fixed at 360, and the name column stretches over
    // what the square mark column leaves.
    VarListGrid->setFixedSize(360, 12 * rowHeight + 2 * VarListGrid->frameWidth());
    VarListGrid->setMouseTracking(true);
    VarListGrid->setTabKeyNavigation(false); // Tab goes on to the step and range fields
    // Whatever moves the cursor, the reference line names the highlighted row.
    connect(VarListGrid, &QTableWidget::currentCellChanged, this,
            [this] { ShowCursorReference(); });
    // Keys go to the grid itself and mouse events to its viewport, so both are filtered.
    VarListGrid->installEventFilter(this);
    VarListGrid->viewport()->installEventFilter(this);
}

void TArchiveParamSelectorForm::BuildSampleGroup() {
    SampleGroup = new QGroupBox(FromCp1251(Selector_.GroupCaption()), this);
    SampleGroup->setObjectName("SampleGroup");
    StepEdit = NumberEdit(SampleGroup, "StepEdit");
    LowRangeEdit = NumberEdit(SampleGroup, "LowRangeEdit");
    HighRangeEdit = NumberEdit(SampleGroup, "HighRangeEdit");
    auto* grid = new QGridLayout(SampleGroup);
    grid->addWidget(new QLabel("Шаг выборки записей из архива", SampleGroup), 0, 0, 1, 3);
    grid->addWidget(StepEdit, 0, 3);
    grid->addWidget(new QLabel("Выбирать записи с ", SampleGroup), 1, 0);
    grid->addWidget(LowRangeEdit, 1, 1);
    grid->addWidget(new QLabel("по", SampleGroup), 1, 2, Qt::AlignRight);
    grid->addWidget(HighRangeEdit, 1, 3);
    connect(StepEdit, &QSpinBox::valueChanged, this, [this](int v) { Selector_.StepEdited(v); });
    connect(LowRangeEdit, &QSpinBox::valueChanged, this,
            [this](int v) { Selector_.LowRangeEdited(v); });
    connect(HighRangeEdit, &QSpinBox::valueChanged, this,
            [this](int v) { Selector_.HighRangeEdited(v); });
}

void TArchiveParamSelectorForm::ShowRows(const TOPVarList& vars) {
    VarListGrid->clearContents();
    VarListGrid->setRowCount(vars.Count());
    int row = 0;
    for (const TOPVarListItem& item : vars.Items()) {
        VarListGrid->setItem(row, 0, new QTableWidgetItem(FromCp1251(item.Name)));
        // Every row gets an empty mark item, so that ShowRowChecked always has one to write to.
        VarListGrid->setItem(row, MarkColumn, new QTableWidgetItem());
        ++row;
    }
}

void TArchiveParamSelectorForm::ShowRowChecked(int32_t row, bool checked) {
    // A row outside the grid has no item and is ignored.
    if (QTableWidgetItem* mark = VarListGrid->item(row, MarkColumn))
        mark->setText(checked ? Mark : QString());
}

void TArchiveParamSelectorForm::ShowField(QSpinBox* edit, const TNumberField& field) {
    // Signals are blocked so a shown value does not reach Selector_ as an edit. When Max is below
    // Min the box is pinned to Max: Min 1, Max 0 gives range 0..0, and setValue clamps any Value
    // to 0.
    const QSignalBlocker quiet(edit);
    if (field.Max < field.Min)
        edit->setRange(field.Max, field.Max);
    else
        edit->setRange(field.Min, field.Max);
    edit->setValue(field.Value);
}

void TArchiveParamSelectorForm::ShowNumberFields(const TNumberField& step, const TNumberField& low,
                                                 const TNumberField& high) {
    ShowField(StepEdit, step);
    ShowField(LowRangeEdit, low);
    ShowField(HighRangeEdit, high);
}

void TArchiveParamSelectorForm::ShowGroupCaption(const std::string& caption) {
    SampleGroup->setTitle(FromCp1251(caption));
}

void TArchiveParamSelectorForm::ShowReference(const std::string& text) {
    ReferencePanel->setText(FromCp1251(text));
}

bool TArchiveParamSelectorForm::RunModal() {
    if (QScreen* screen = QApplication::primaryScreen()) {
        // The size is adjusted first, so rect() is the final size when the dialog is centred on
        // the available area.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
    // A current cell is chosen so that the reference line and Space have a row to act on.
    if (VarListGrid->rowCount() > 0 && VarListGrid->currentRow() < 0)
        VarListGrid->setCurrentCell(0, 0);
    ShowCursorReference(); // the rows may be another unit's since the last showing
    VarListGrid->setFocus();
    return exec() == QDialog::Accepted;
}

std::string TArchiveParamSelectorForm::AskOpenFileName(const std::string& filter,
                                                       const std::string& defaultExt) {
    return ::AskOpenFileName(this, filter, defaultExt);
}

std::string TArchiveParamSelectorForm::AskSaveFileName(const std::string& filter,
                                                       const std::string& defaultExt) {
    return ::AskSaveFileName(this, filter, defaultExt);
}

void TArchiveParamSelectorForm::Confirm() {
    // An empty refusal means the choice is accepted; otherwise the dialog stays open behind the
    // warning.
    const std::string refusal = Selector_.ConfirmRefusal();
    if (!refusal.empty()) {
        ShowMessage(this, TMsgKind::Warning, FromCp1251(refusal), TMsgButtons::Ok);
        return;
    }
    accept();
}

void TArchiveParamSelectorForm::ToggleCurrentRow() {
    // Selector_ gets -1 when the grid has no current row.
    Selector_.ToggleRow(VarListGrid->currentRow());
}

void TArchiveParamSelectorForm::ShowCursorReference() {
    Selector_.ShowVarReference(VarListGrid->currentRow());
}

bool TArchiveParamSelectorForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == VarListGrid) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Space without modifiers is consumed, so the grid does not act on it as well.
            if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
                ToggleCurrentRow();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            // The reference is refreshed after every key release, even when the row did not
            // change.
            ShowCursorReference();
        }
        return QDialog::eventFilter(watched, event);
    }
    // From here on only the viewport's mouse events are handled.
    if (watched != VarListGrid->viewport()) return QDialog::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    // The position is in viewport coordinates, which is what rowAt and columnAt expect.
    const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
    const int row = VarListGrid->rowAt(position.y());
    const int column = VarListGrid->columnAt(position.x());
    // Below the last row, presses and double clicks are swallowed and moves pass on.
    if (row < 0) return type != QEvent::MouseMove;
    // The cursor follows the pointer even on a plain move, always in column 0, so the reference
    // line names the row under the mouse.
    VarListGrid->setCurrentCell(row, 0);
    // Every press on the mark column toggles, the second press of a double click (which comes
    // as the double click) too, so that a double click there toggles twice.
    if ((type != QEvent::MouseMove && column == MarkColumn) ||
        (type == QEvent::MouseButtonDblClick && column == 0))
        Selector_.ToggleRow(row);
    else
        ShowCursorReference();
    // Presses and double clicks are consumed so that the grid's own selection handling does not
    // run; moves pass on.
    return type != QEvent::MouseMove;
}
