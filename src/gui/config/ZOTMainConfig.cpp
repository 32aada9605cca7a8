// Configuration files on the page "Настройки установки": "Сохранить конфигурацию в файле" reads
// every configuration group fresh and saves only a complete read; "Прочитать конфигурацию из
// файла" loads a file, reads the unit's values of it and opens the comparison window, whose
// "Записать отмеченные" writes the ticked rows, each confirmed. Only groups whose sub-pages
// this access level shows are compared and written.
#include "gui/shell/ZOTMain.h"
#include "gui/common/OperatorMessages.h"

#include "gui/archive/ArchiveFileDialogs.h"
#include "gui/config/ConfigCompareWindow.h"
#include "gui/config/ConfigTexts.h"
#include "device/ConfigFile.h"
#include "device/Configuration.h"
#include "device/ZOTzot.h"
#include "text/Cp1251.h"
#include "protocol/OpenProtocolDriver.h"
#include "gui/common/MessageBoxes.h"
#include "gui/shell/ReadCancel.h"
#include "gui/common/ZOTWaitWindow.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>

namespace {

// The sub-page showing a configuration group.
int SubPageOfGroup(const std::string& key) {
    // Any key other than "net" and "sensors" lands on the coefficients sub-page.
    return key == "net" ? spNet : key == "sensors" ? spSensors : spSensorCoefs;
}

QString NotRead(const TConfigRead& read, const QString& what) {
    // A cancel takes precedence over a failed group; what names the consequence and is appended
    // either way.
    if (read.Cancelled) return Msg::ConfigReadCancelled + what;
    return QString(Msg::ConfigGroupUnanswered).arg(ConfigGroupCaption(read.FailedGroup)) + what;
}

} // namespace

void TMainForm::RunWithCancel(const QString& message, const std::function<void()>& job) {
    // The window is shown before the cancel is armed and handed to the driver, so it is on screen
    // before job blocks. The driver loses the button again before the window hides.
    WaitWindow->ShowWithMessage(message);
    FReadCancel->Arm();
    FDriver->SetCancelButton(FReadCancel.get());
    job();
    FReadCancel->Disarm();
    FDriver->SetCancelButton(nullptr);
    WaitWindow->hide();
}

void TMainForm::RunSaveConfigFile() {
    // Nothing starts while another operation runs, or when this access level hides the setup page.
    if (FOperationState != osIdle || !MainPageControl->isTabVisible(mpSetup)) return;
    FOperationState = osReading;
    TConfiguration config;
    TConfigRead read;
    RunWithCancel("чтение конфигурации прибора",
                  [&] { read = ReadConfiguration(*FDevice, config); });
    FOperationState = osIdle;
    // An incomplete read, whether cancelled or with a group unanswered, saves nothing, not even
    // the groups that were read. The file dialog is only offered after a complete read.
    if (!read.Complete) {
        ShowMessage(this, TMsgKind::Warning, NotRead(read, Msg::ConfigNotSaved), TMsgButtons::Ok);
        return;
    }
    const std::string path = AskSaveFileName(this, ConfigFileFilter(), ConfigFileDefaultExt());
    if (path.empty()) return;
    // The stamp and the program version are added after the read, just before saving.
    config.Head.SavedAt = ConfigTimeNow();
    config.Head.Version = Utf8ToCp1251(ProgramVersion().toStdString());
    std::string why;
    // why is system text in the local 8-bit encoding.
    if (!SaveConfigFile(path, config, why))
        ShowMessage(this, TMsgKind::Error,
                    "Не удалось сохранить файл " + QFile::decodeName(path.c_str()) + ": " +
                        QString::fromLocal8Bit(why.c_str()),
                    TMsgButtons::Ok);
    else
        WriteStatePanel->setText(Msg::ConfigSaved + QFile::decodeName(path.c_str()));
}

void TMainForm::RunLoadConfigFile() {
    if (FOperationState != osIdle || !MainPageControl->isTabVisible(mpSetup)) return;
    const std::string path = AskOpenFileName(this, ConfigFileFilter(), ConfigFileDefaultExt());
    if (path.empty()) return;
    TConfiguration file;
    TConfigLoadError error;
    if (!LoadConfigFile(path, file, error)) {
        ShowMessage(this, TMsgKind::Error, ConfigLoadErrorText(error), TMsgButtons::Ok);
        return;
    }
    // Nothing is compared, and so nothing written, that the operator cannot see.
    QStringList leftOut;
    // Groups whose sub-page tab is hidden at this access level are named in leftOut, and their
    // values are dropped from the file.
    for (const TConfigGroup& group : ConfigGroups())
        if (!Page1PageControl->isTabVisible(SubPageOfGroup(group.Key)))
            leftOut << ConfigGroupCaption(group.Key);
    // Values are matched to left-out groups by caption, the same text leftOut holds.
    std::erase_if(file.Values, [&](const TConfigValue& value) {
        return leftOut.contains(ConfigGroupCaption(value.Group));
    });
    // With nothing left, the unit is not read and no window opens.
    if (file.Values.empty()) {
        ShowMessage(this, TMsgKind::Warning,
                    "На этом уровне доступа не видна ни одна группа этого файла: сравнивать "
                    "нечего.",
                    TMsgButtons::Ok);
        return;
    }
    FOperationState = osReading;
    TConfiguration unit;
    TConfigRead read;
    RunWithCancel("чтение конфигурации прибора",
                  [&] { read = ReadConfigurationLike(*FDevice, file, unit); });
    FOperationState = osIdle;
    if (!read.Complete) {
        ShowMessage(this, TMsgKind::Warning, NotRead(read, Msg::ConfigNotCompared),
                    TMsgButtons::Ok);
        return;
    }
    const std::vector<TConfigDifference> rows = CompareConfigurations(unit, file);
    const QString head = CompareHeadText(QFile::decodeName(path.c_str()), file.Head, unit.Head,
                                         leftOut, CountDifferences(rows));
    TWriteOutcome outcome;
    // The writer sets osWriting only while it runs, and it fills outcome through its reference
    // capture, so the last write is still available after exec returns.
    TConfigCompareWindow window(
        this, head, rows, [this](const std::string& name) { return CaptionOf(name); },
        [&](const std::vector<TConfigDifference>& ticked) {
            FOperationState = osWriting;
            RunWithCancel("запись конфигурации в прибор",
                          [&] { outcome = RestoreConfiguration(*FDevice, ticked); });
            FOperationState = osIdle;
            return outcome;
        });
    window.exec();
    // Groups are forgotten only if the writer actually ran.
    if (window.Written()) ForgetRestoredGroups(outcome);
}

void TMainForm::ForgetRestoredGroups(const TWriteOutcome& outcome) {
    bool shownChanged = false;
    // Each name the write reached is mapped to its group; names without a group are skipped.
    for (const std::string& name : outcome.Reached)
        if (const TConfigGroup* group = ConfigGroupOf(name)) {
            const int subPage = SubPageOfGroup(group->Key);
            // Only a complete read is reset to None; other read states stay as they are.
            if (FGroupRead.at(subPage) == TGroupRead::Complete)
                FGroupRead.at(subPage) = TGroupRead::None;
            shownChanged = shownChanged || subPage == Page1PageControl->currentIndex();
        }
    ShowReadState();
    // The sub-page in view is read again at once; the others wait until they are next read.
    if (shownChanged) RunReadSubPage(Page1PageControl->currentIndex());
}
