#pragma once
// The dialog "Параметры архива": the archive columns with their check marks, the caption of
// the row at the cursor, the record step and range, and the template buttons. A view of the
// core's TArchiveParamSelector.

#include "archive/DeviceArchiveParamSelector.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TArchiveParamSelectorForm : public QDialog, public TArchiveParamSelectorScreen {
    Q_OBJECT
public:
    explicit TArchiveParamSelectorForm(QWidget* owner);
    // The grid goes first: its events reach the selector member.
    ~TArchiveParamSelectorForm() override;

    TArchiveParamSelector& Selector() { return Selector_; }
    void ToggleCurrentRow();

    void ShowRows(const TOPVarList& vars) override;
    void ShowRowChecked(int32_t row, bool checked) override;
    void ShowNumberFields(const TNumberField& step, const TNumberField& low,
                          const TNumberField& high) override;
    void ShowGroupCaption(const std::string& caption) override;
    void ShowReference(const std::string& text) override;
    bool RunModal() override;
    std::string AskOpenFileName(const std::string& filter, const std::string& defaultExt) override;
    std::string AskSaveFileName(const std::string& filter, const std::string& defaultExt) override;

    QLabel* Heading;
    QTableWidget* VarListGrid;
    QLabel* ReferencePanel;
    QGroupBox* SampleGroup;
    QSpinBox* StepEdit;
    QSpinBox* LowRangeEdit;
    QSpinBox* HighRangeEdit;
    QPushButton* ResetBtn;
    QPushButton* LoadBtn;
    QPushButton* SaveBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The confirm button: closes the dialog unless the choice cannot be read, which is said.
    void Confirm();
    void BuildGrid();
    void BuildSampleGroup();
    void ShowCursorReference();
    static void ShowField(QSpinBox* edit, const TNumberField& field);

    TArchiveParamSelector Selector_;
};

// The program-wide selection dialog, created by the main window at start-up.
extern TArchiveParamSelectorForm* ArchiveParamSelector;
