// The main window's archive page and its three commands: reading the archive from the unit,
// loading an archive file and saving the one on screen.
#include "gui/shell/ZOTMain.h"
#include "gui/common/OperatorMessages.h"

#include "gui/archive/ArchiveChart.h"
#include "gui/archive/ArchiveFileDialogs.h"
#include "gui/archive/ArchiveReadCancel.h"
#include "gui/archive/ArchiveTexts.h"
#include "gui/archive/DeviceArchiveParamSelectorForm.h"
#include "gui/archive/DeviceArchiveViewPanel.h"
#include "device/ZOTzot.h"
#include "text/Cp1251.h"
#include "gui/shell/DriverBindings.h"
#include "gui/common/MessageBoxes.h"
#include "gui/common/TransferWaitWindow2.h"
#include "gui/common/ZOTWaitWindow.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const char* const ArchiveFilter = "Файлы архивов (*.daf)|*.daf|Все файлы (*.*)|*.*";
const char* const ArchiveExt = "*.daf";

} // namespace

// Start-up step 2: the archive table on the page "Архив данных", filling the page.
// The table, and the chart of the same archive, one at a time: "Таблица" or "График" above
// them. The chart is drawn when it is shown, and again for another archive while it is.
void TMainForm::CreateArchiveView() {
    FArchiveView = new TDeviceArchiveViewPanel(ArchivePage);
    FArchiveChart = new TArchiveChart;
    ArchiveTableButton = new QRadioButton("Таблица");
    ArchiveTableButton->setChecked(true);
    ArchiveChartButton = new QRadioButton("График");
    auto* choice = new QHBoxLayout;
    choice->setContentsMargins(4, 2, 4, 0);
    choice->addWidget(ArchiveTableButton);
    choice->addWidget(ArchiveChartButton);
    choice->addStretch();
    auto* stack = new QStackedWidget;
    stack->addWidget(FArchiveView);
    stack->addWidget(FArchiveChart);
    auto* layout = static_cast<QVBoxLayout*>(ArchivePage->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(choice);
    layout->addWidget(stack);
    auto drawChart = [this](const TDeviceArchive* archive) {
        if (archive && archive->TitleVarList())
            FArchiveChart->ShowArchive(*archive);
        else
            FArchiveChart->Clear();
    };
    connect(ArchiveChartButton, &QRadioButton::toggled, this, [this, stack, drawChart](bool chart) {
        stack->setCurrentIndex(chart ? 1 : 0);
        if (chart) drawChart(&FArchiveView->ArchiveData());
    });
    // A hidden chart lets go of the archive it drew (the view may replace it) and is drawn
    // again when shown.
    FArchiveView->ArchiveChanged = [this, drawChart](const TDeviceArchive* archive) {
        if (ArchiveChartButton->isChecked())
            drawChart(archive);
        else
            FArchiveChart->Detach();
    };
}

// Start-up step 9: the selection dialog, hidden, and the bindings of the two-bar progress
// window that the archive read hands to the driver and the model.
void TMainForm::CreateArchiveParamSelector() {
    ArchiveParamSelector = new TArchiveParamSelectorForm(this);
    FRecordBar = std::make_unique<TProgressBarView>(WaitWindow2Btn->WaitProgressBar);
    FArchiveBar = std::make_unique<TProgressBarView>(WaitWindow2Btn->GlobalWaitProgressBar,
                                                     TCountShown::Records);
    FArchiveCancel = std::make_unique<TArchiveReadCancel>(WaitWindow2Btn);
}

// acReadArchive: the archive's size and columns, the operator's choice, then the records. A
// read that ends early (the unit stops answering, or the operator cancels) shows the records
// read so far as a partial archive and says how many of how many were read; a failed size
// read, and an empty archive, leave the archive on screen as it was.
void TMainForm::RunReadArchive() {
    FOperationState = osReading;
    FDriver->SetProgressBar(FRecordBar.get());
    FDriver->SetCancelButton(FArchiveCancel.get());
    FDevice->SetProgressBar(FArchiveBar.get());
    try {
        WaitWindow->ShowWithMessage("загрузка архива");
        const bool info = FDevice->ReadArchiveInfo();
        WaitWindow->hide();
        if (!info) throw EInternalError();
        // Nothing to choose from and nothing to read: the archive on screen stays.
        if (FDevice->ArchiveRecordCount() == 0) {
            ShowMessage(this, TMsgKind::Information, Msg::ArchiveEmpty, TMsgButtons::Ok);
            throw EUserBreak();
        }

        TArchiveParamSelector& selector = ArchiveParamSelector->Selector();
        selector.SetVarLists(*FDevice->ArchiveVarList, *FDevice->ArchiveReferenceVarList,
                             *FDevice->ArchiveDefaultMaskVarList);
        selector.SetTotalArchSize(FDevice->ArchiveRecordCount());
        if (!selector.Execute()) throw EUserBreak();
        selector.ResultVarList()->CopyTo(FDevice->ArchiveSelectedVarList);
        repaint();

        // Cancelling ends the read after the current exchange with the records read so far.
        FArchiveCancel->Arm();
        WaitWindow2Btn->ShowWithMessage("загрузка архива");
        const bool read =
            FDevice->ReadArchive(selector.Step(), selector.LowRange(),
                                 *FDevice->ArchiveSelectedVarList, selector.HighRange());
        FArchiveCancel->Disarm();
        WaitWindow2Btn->hide();

        TDeviceArchive& archive = *FDevice->Archive;
        const int32_t asked = FDevice->ArchiveRecordsAsked();
        archive.SetReferenceVarList(*FDevice->ArchiveReferenceVarList);
        FArchiveView->SetReference(*FDevice->ArchiveVarList, *FDevice->ArchiveReferenceVarList);
        FArchiveView->ShowArchive(archive, asked);
        if (!read || archive.Count() < asked) {
            const QString told =
                RecordsReadText(archive.Count(), asked) + Msg::PartialShown;
            if (read)
                ShowMessage(this, TMsgKind::Information, Msg::ArchiveReadStopped + ("\n" + told),
                            TMsgButtons::Ok);
            else
                ShowMessage(this, TMsgKind::Warning, Msg::ArchiveReadFailed + ("\n" + told),
                            TMsgButtons::Yes);
        }
    } catch (const EInternalError&) {
        ShowMessage(this, TMsgKind::Warning, Msg::ArchiveReadFailed, TMsgButtons::Yes);
    } catch (const EUserBreak&) {
    }
    FOperationState = osIdle;
    FDriver->SetProgressBar(FWaitBar.get());
    FDriver->SetCancelButton(nullptr);
}

// acLoadArchiveFile: the file replaces the model's archive and is shown. A file cut in the
// middle of its last record (a copy or a save that did not finish) is shown without that
// record, as a partial archive, and the operator is told.
void TMainForm::RunLoadArchiveFile() {
    try {
        const std::string fileName = AskOpenFileName(this, Utf8ToCp1251(ArchiveFilter), ArchiveExt);
        if (fileName.empty()) return;
        TDeviceArchive& archive = *FDevice->Archive;
        if (!archive.LoadFromFile(fileName) || !archive.TitleVarList() ||
            !archive.ReferenceVarList())
            throw EInternalError();
        FArchiveView->SetReference(*archive.TitleVarList(), *archive.ReferenceVarList());
        const int32_t cut = archive.CutRecord();
        FArchiveView->ShowArchive(archive, cut);
        if (cut > 0)
            ShowMessage(
                this, TMsgKind::Warning,
                QString(Msg::ArchiveFileCut).arg(cut) +
                    RecordsReadText(archive.Count(), cut) + Msg::PartialShown,
                TMsgButtons::Yes);
    } catch (...) {
        ShowMessage(this, TMsgKind::Warning, Msg::ArchiveFileNotRead,
                    TMsgButtons::Yes);
        FArchiveView->Clear();
    }
}

// acSaveArchiveFile: the archive on screen (the view's own copy) with its columns' captions. A
// text that the file cannot hold is named in the message, by record and column.
void TMainForm::RunSaveArchiveFile() {
    QString detail;
    try {
        const std::string fileName = AskSaveFileName(this, Utf8ToCp1251(ArchiveFilter), ArchiveExt);
        if (fileName.empty()) return;
        const TOPVarList* captions = FArchiveView->View().ColumnRefList();
        if (!captions) throw EInternalError(); // nothing on screen
        TDeviceArchive& shown = FArchiveView->ArchiveData();
        shown.SetReferenceVarList(*captions);
        if (const auto text = shown.FindUnwritableText()) {
            QString name;
            for (const TOPVarListItem& item : shown.TitleVarList()->Items())
                if (item.Index == text->Column - 1) name = FromCp1251(item.Name);
            const QString where =
                text->Record > 0 ? QString(Msg::ArchiveBadValue)
                                       .arg(text->Record)
                                       .arg(text->Column)
                                       .arg(name)
                : text->Caption ? QString(Msg::ArchiveBadCaption).arg(text->Column).arg(name)
                                : QString(Msg::ArchiveBadName).arg(text->Column);
            detail = "\n" + where + Msg::ArchiveBadText;
        }
        if (!shown.SaveToFile(fileName)) throw EInternalError();
    } catch (...) {
        ShowMessage(this, TMsgKind::Warning, Msg::ArchiveFileNotWritten + detail,
                    TMsgButtons::Yes);
    }
}
