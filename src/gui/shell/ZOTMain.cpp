#include "gui/shell/ZOTMain.h"
#include "gui/common/OperatorMessages.h"

#include "access/Passwords.h"
#include "gui/archive/ArchivePage.h"
#include "gui/archive/ArchiveReadCancel.h"
#include "gui/archive/DeviceArchiveParamSelectorForm.h"
#include "device/ConfirmedWrite.h"
#include "device/ZOTzot.h"
#include "text/Cp1251.h"
#include "protocol/OpenProtocolDriver.h"
#include "gui/serial/ComResourceSetupWindow.h"
#include "serial/RS232Channel.h"
#include "platform/SettingsPlace.h"
#include "gui/shell/DriverBindings.h"
#include "gui/shell/LongTextTips.h"
#include "gui/shell/OperatorGuide.h"
#include "gui/common/MessageBoxes.h"
#include "gui/shell/ReadCancel.h"
#include "gui/shell/SideTabs.h"
#include "gui/common/TransferWaitWindow2.h"
#include "gui/shell/UserSettings.h"
#include "gui/shell/ZOTAbout.h"
#include "gui/common/ZOTWaitWindow.h"
#include "gui/pages/CommonPage.h"
#include "gui/pages/NetPage.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QKeySequence>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>

TMainForm* MainForm = nullptr;

namespace {

const QString Caption = "ЗОТ-1C 0.7"; // the letter after 1 is the Latin C
const QString VersionText = "0.7";
const std::string SettingsFile = "commport.cfg";
const QString PortUnavailable = Msg::PortUnavailable;

constexpr int ClientWidth = 519;
constexpr int ClientHeight = 381;

// The system's long time format, without a time-zone name.
QString LongTime(const QTime& time) {
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove('t').replace("  ", " ");
    return QLocale::system().toString(time, format.trimmed());
}

QString FromCp1251(const char* text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

} // namespace

QString ProgramVersion() {
    return VersionText;
}

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    MainForm = this;
    setObjectName("MainForm");
    QFont dialogFont = font();
    dialogFont.setFamilies({"MS Sans Serif", "Arial", "Nimbus Sans", "Liberation Sans"});
    dialogFont.setPixelSize(11);
    QApplication::setFont(dialogFont);
    setFont(dialogFont); // at once, for the sizes taken below (the application's comes later)

    // Start-up: the window with its pages first, then the line (port, driver, model) that the
    // commands and the monitor page share, then the access level, which decides the tabs
    // shown. Nothing is read from the unit until the operator asks.
    setWindowTitle(Caption);
    QApplication::setApplicationName(Caption);
    BuildMenu();
    BuildToolBar();
    BuildPages();
    BuildSensorPages();
    BuildStatusBar();
    for (QTabBar* tabs : findChildren<QTabBar*>())
        tabs->setFont(dialogFont);
    ArrangeControls();

    // The serial channel with its settings window, the settings file, the port.
    FChannel = std::make_unique<TRS232Channel>(std::make_unique<TComPropertiesWindow>());
    FChannel->LoadSettings(SettingsFile);
    OpenPortOrWarn();

    // The two progress windows.
    WaitWindow = new TWaitWindow(this);
    WaitWindow2Btn = new TWaitWindow2Btn(this);

    // The protocol driver on the channel, with the exchange lists and the progress bar.
    FTerminalLines = std::make_unique<TListBoxLines>(CommTerminalLB);
    FDumpLines = std::make_unique<TListBoxLines>(DebugLineTerminalLB);
    FWaitBar = std::make_unique<TProgressBarView>(WaitWindow->WaitProgressBar, TCountShown::Items);
    FDriver = std::make_unique<TOpenProtocolDriver>(FChannel.get());
    FDriver->SetTerminalList(FTerminalLines.get());
    FDriver->SetDumpList(FDumpLines.get());
    FDriver->SetProgressBar(FWaitBar.get());
    FDriver->SetCancelButton(nullptr);
    FDriver->SetPacketMode(PackedExchangeItem->isChecked() ? 0 : 1);
    FReadCancel = std::make_unique<TReadCancel>(WaitWindow);
    // The device model on the driver, at the unit number the operator last chose (1 at first);
    // the monitor page on the same line.
    FDevice = std::make_unique<TZOT>(FDriver.get());
    ApplyDeviceNumber(LoadDeviceNumber());
    BuildMonitorPage();
    // The archive selection dialog, hidden until an archive read.
    CreateArchiveParamSelector();

    // Idle, nothing to write yet, the clock pickers at the PC clock.
    FOperationState = osIdle;
    DispatchButton->setEnabled(false);
    CommonPage->SetPickers(QDate::currentDate(), QTime::currentTime());

    // The password store, the starting access level and the tabs it shows.
    CreatePasswords();

    // The About box, hidden until asked for.
    AboutForm = new TAboutForm(this);

    ConnectHandlers();
    ShowLongTextTips(this);
    ClockTimer = new QTimer(this);
    ClockTimer->setObjectName("ClockTimer");
    connect(ClockTimer, &QTimer::timeout, this, &TMainForm::ClockTimerTimer);
    ClockTimer->start(1000);
    ClockTimerTimer();

    // The window opens at the size the operator left it, never below the one it was laid out
    // for; the pages grow with it.
    const QSize least(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    setMinimumSize(least);
    QSize kept = LoadWindowSize(); // invalid when none was kept
    QScreen* screen = QApplication::primaryScreen();
    if (screen && kept.isValid()) kept = kept.boundedTo(screen->availableGeometry().size());
    resize(kept.expandedTo(least));
    if (screen) move(screen->geometry().center() - rect().center());
}

void TMainForm::ApplyDeviceNumber(unsigned char number) {
    if (!FDevice) {
        setWindowTitle(Caption);
        return;
    }
    FDevice->SetDeviceNumber(number);
    setWindowTitle(Caption + " - № " + QString::number(number));
    ForgetGroupReads();
}

TMainForm::~TMainForm() {
    EndMonitorPage();
    if (MainForm == this) MainForm = nullptr;
    WaitWindow = nullptr;
    WaitWindow2Btn = nullptr;
    AboutForm = nullptr;
    ArchiveParamSelector = nullptr;
}

// Opens the port from the current settings; the warning when it cannot be opened. A setting
// that cannot be converted is reported with its message and the port stays unusable.
void TMainForm::OpenPortOrWarn() {
    bool opened = false;
    try {
        opened = FChannel->Open();
    } catch (const std::exception& error) {
        ShowMessage(this, TMsgKind::Error, FromCp1251(error.what()), TMsgButtons::Ok);
        return;
    }
    ShowPortPermission();
    if (!opened) WarnPortUnavailable();
}

// The warning names the program holding the port when that is why it would not open.
void TMainForm::WarnPortUnavailable() {
    const TPortPermission& why = FChannel->Properties->Permission;
    ShowMessage(this, TMsgKind::Warning,
                why.Busy ? PortUnavailable + "\n" + PortPermissionText(why) : PortUnavailable,
                TMsgButtons::Yes);
}

void TMainForm::ShowPortPermission() {
    if (auto* window = dynamic_cast<TComPropertiesWindow*>(FChannel->Dialog->View()))
        window->ShowPortPermission(FChannel->Properties->Permission);
}

void TMainForm::BuildMenu() {
    QMenu* file = menuBar()->addMenu("&Файл");
    LoadConfigItem = file->addAction("&Прочитать конфигурацию");
    SaveConfigItem = file->addAction("&Сохранить конфигурацию");
    file->addSeparator();
    N4 = file->addAction("&Выход");
    QMenu* settings = menuBar()->addMenu("&Настройки");
    DeviceNumberItem = settings->addAction("&Номер прибора");
    settings->addSeparator();
    RS2321 = settings->addAction("Н&астройки RS-232");
    PackedExchangeItem = settings->addAction("Пакетный обмен");
    PackedExchangeItem->setCheckable(true);
    PackedExchangeItem->setChecked(LoadPackedExchange());
    N2 = menuBar()->addAction("&Уровень доступа");
    N9 = menuBar()->addAction("&О программе");
    GuideItem = new QAction("Руководство оператора", this);
    GuideItem->setShortcut(QKeySequence::HelpContents);
    addAction(GuideItem);
}

void TMainForm::BuildToolBar() {
    MainToolBar = addToolBar("MainToolBar");
    MainToolBar->setObjectName("MainToolBar");
    MainToolBar->setMovable(false);
    MainToolBar->setFloatable(false);
    MainToolBar->setFixedHeight(26);
    MainToolBar->setIconSize(QSize(16, 16));
    MainToolBar->setStyleSheet("QToolButton { width: 24px; }");
    auto add = [this](QStyle::StandardPixmap picture, const QString& tip) {
        QAction* action = MainToolBar->addAction(style()->standardIcon(picture), tip);
        action->setToolTip(tip);
        return action;
    };
    ToolButton1 = add(QStyle::SP_DialogOpenButton, "Прочитать конфигурацию из файла");
    ToolButton2 = add(QStyle::SP_DialogSaveButton, "Сохранить конфигурацию в файле");
    MainToolBar->addSeparator();
    ToolButton4 = add(QStyle::SP_FileDialogDetailedView, "Изменить номер прибора");
    MainToolBar->addSeparator();
    DispatchButton = add(QStyle::SP_ArrowUp, "Записать в прибор");
    MainToolBar->addSeparator();
    ToolButton8 = add(QStyle::SP_ArrowDown, "Прочитать из прибора");
}

void TMainForm::BuildPages() {
    MainPageControl = new TSideTabs(this);
    MainPageControl->setObjectName("MainPageControl");
    MainPageControl->setStyleSheet("QTabBar::tab { padding: 8px 3px; }");
    setCentralWidget(MainPageControl);

    Page1PageControl = new QTabWidget;
    Page1PageControl->setObjectName("Page1PageControl");
    Page1PageControl->setDocumentMode(true);
    Page1PageControl->setStyleSheet("QTabBar::tab { padding: 3px 6px; }");
    CommonPage = new TCommonPage;
    Page1PageControl->addTab(CommonPage, "Общее");
    Page1PageControl->addTab(new QWidget, "Датчики");
    Page1PageControl->addTab(new QWidget, "Датчики - Настройка");
    Page1PageControl->addTab(new QWidget, "Датчики - Измерение");
    NetPage = new TNetPage;
    Page1PageControl->addTab(NetPage, "Настройки");

    ArchivePage = new TArchivePage;

    CommTerminalLB = new QListWidget;
    CommTerminalLB->setObjectName("CommTerminalLB");
    CommTerminalLB->setUniformItemSizes(true);
    CommTerminalLB->setStyleSheet("QListWidget::item { height: 13px; }");

    DebugLineTerminalLB = new QListWidget;
    DebugLineTerminalLB->setObjectName("DebugLineTerminalLB");
    DebugLineTerminalLB->setUniformItemSizes(true);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setFamilies({"Courier New", "DejaVu Sans Mono", fixed.family()});
    fixed.setPixelSize(13);
    DebugLineTerminalLB->setFont(fixed);
    DebugLineTerminalLB->setStyleSheet("QListWidget::item { height: 16px; }");

    for (QListWidget* list : {CommTerminalLB, DebugLineTerminalLB}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* clear = new QAction("Очистить окно терминала", list);
        list->addAction(clear);
        connect(clear, &QAction::triggered, list, &QListWidget::clear);
    }

    MainPageControl->addTab(Page1PageControl, "Настройки установки");
    MainPageControl->addTab(ArchivePage, "Архив данных");
    MainPageControl->addTab(CommTerminalLB, "Терминал");
    MainPageControl->addTab(DebugLineTerminalLB, "Дамп");
}

void TMainForm::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("MainStatusBar");
    bar->setSizeGripEnabled(true);
    ClockPanel = new QLabel;
    ClockPanel->setObjectName("ClockPanel");
    ClockPanel->setFixedWidth(75);
    ClockPanel->setAlignment(Qt::AlignCenter);
    ClockPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* emptyPanel = new QLabel;
    emptyPanel->setFixedWidth(50);
    emptyPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ReadStatePanel = new QLabel;
    ReadStatePanel->setObjectName("ReadStatePanel");
    ReadStatePanel->setStyleSheet("color: #c00000; font-weight: bold;");
    bar->addWidget(ClockPanel);
    bar->addWidget(emptyPanel);
    WriteStatePanel = new QLabel;
    WriteStatePanel->setObjectName("WriteStatePanel");
    WriteStatePanel->setStyleSheet("color: #006000;");
    bar->addWidget(ReadStatePanel, 1);
    bar->addWidget(WriteStatePanel);
}

// Every page's content fills its page (the page layouts keep it so); the first sub-page
// of the first page is the one shown when the window opens.
void TMainForm::ArrangeControls() {
    for (int page = mpDump; page >= mpSetup; --page)
        MainPageControl->setCurrentIndex(page);
    Page1PageControl->setCurrentIndex(spCommon);
}

void TMainForm::ConnectHandlers() {
    connect(N4, &QAction::triggered, this, [this] { RunAction(acExit); });
    connect(RS2321, &QAction::triggered, this, [this] { RunAction(acPortSettings); });
    // Taken by the next command: no transaction runs while the menu is in use.
    connect(PackedExchangeItem, &QAction::toggled, this, [this](bool packed) {
        SavePackedExchange(packed);
        FDriver->SetPacketMode(packed ? 0 : 1);
    });
    connect(N2, &QAction::triggered, this, [this] { RunAction(acAccessLevel); });
    connect(DeviceNumberItem, &QAction::triggered, this, [this] { RunAction(acDeviceNumber); });
    connect(ToolButton4, &QAction::triggered, this, [this] { RunAction(acDeviceNumber); });
    connect(N9, &QAction::triggered, this, [this] { RunAction(acAbout); });
    connect(GuideItem, &QAction::triggered, this, [this] { OpenOperatorGuide(this); });
    connect(ToolButton1, &QAction::triggered, this, &TMainForm::ToolButton1Click);
    connect(ToolButton2, &QAction::triggered, this, &TMainForm::ToolButton2Click);
    connect(LoadConfigItem, &QAction::triggered, this, &TMainForm::ToolButton1Click);
    connect(SaveConfigItem, &QAction::triggered, this, &TMainForm::ToolButton2Click);
    connect(DispatchButton, &QAction::triggered, this, &TMainForm::DispatchButtonClick);
    connect(ToolButton8, &QAction::triggered, this, &TMainForm::ToolButton8Click);
    connect(Page1PageControl, &QTabWidget::currentChanged, this,
            &TMainForm::Page1PageControlChange);
    connect(MainPageControl, &QTabWidget::currentChanged, this, &TMainForm::ShowReadState);
    auto changed = [this](QObject* control) {
        Guarded([this, control] { AnyDataChanged(control); });
    };
    connect(CommonPage, &TCommonPage::DataChanged, this, changed);
    connect(NetPage, &TNetPage::DataChanged, this, changed);
}

void TMainForm::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowMessage(this, TMsgKind::Error, FromCp1251(error.what()), TMsgButtons::Ok);
    }
}

void TMainForm::ClockTimerTimer() {
    ClockPanel->setText(LongTime(QTime::currentTime()));
}

void TMainForm::closeEvent(QCloseEvent* event) {
    FOperationState = osReading;
    if (ShowMessage(this, TMsgKind::Confirmation, Msg::ConfirmExit, TMsgButtons::YesNo) ==
        TMsgAnswer::Yes) {
        SaveWindowSize(isMaximized() ? normalGeometry().size() : size());
        event->accept();
        return;
    }
    FOperationState = osIdle;
    event->ignore();
}

void TMainForm::RunReadSubPage(int subPage) {
    static constexpr unsigned char reads[] = {acReadCommon, acReadSensorSetup, acReadSensorCoefs,
                                              acReadSensorData, acReadNetSettings};
    if (subPage >= 0 && subPage < int(std::size(reads))) RunAction(reads[subPage]);
}

// A sub-page left with edits not written is shown again when the operator chooses to stay.
void TMainForm::Page1PageControlChange() {
    if (Page1PageControl->currentIndex() != FShownSubPage && !MayLeaveSubPage()) {
        const QSignalBlocker quiet(Page1PageControl);
        Page1PageControl->setCurrentIndex(FShownSubPage);
        return;
    }
    FShownSubPage = Page1PageControl->currentIndex();
    ShowReadState();
    repaint();
    if (SubPageReadHeldByMonitor()) return;
    RunReadSubPage(Page1PageControl->currentIndex());
}

void TMainForm::ToolButton8Click() {
    switch (MainPageControl->currentIndex()) {
    case mpSetup:
        RunReadSubPage(Page1PageControl->currentIndex());
        break;
    case mpArchive:
        RunAction(acReadArchive);
        break;
    default:
        break;
    }
}

void TMainForm::DispatchButtonClick() {
    switch (Page1PageControl->currentIndex()) {
    case spCommon:
        RunAction(acWriteCommon);
        break;
    case spSensors:
        RunAction(acWriteSensorSetup);
        break;
    case spSensorCoefs:
        RunAction(acWriteSensorCoefs);
        break;
    case spNet:
        RunAction(acWriteNetSettings);
        break;
    default:
        break;
    }
}

// The archive page loads and saves archives; "Настройки установки" configurations.
void TMainForm::ToolButton1Click() {
    if (MainPageControl->currentIndex() == mpArchive) RunAction(acLoadArchiveFile);
    if (MainPageControl->currentIndex() == mpSetup) RunAction(acLoadConfigFile);
}

void TMainForm::ToolButton2Click() {
    if (MainPageControl->currentIndex() == mpArchive) RunAction(acSaveArchiveFile);
    if (MainPageControl->currentIndex() == mpSetup) RunAction(acSaveConfigFile);
}

void TMainForm::RunAction(unsigned char action) {
    TLineLease lease;
    if (!TakeLineFor(action, lease)) return;
    try {
        switch (action) {
        case acReadCommon:
        case acReadNetSettings:
            RunGeneralRead(action);
            break;
        case acWriteCommon:
        case acSyncClock:
        case acWriteNetSettings:
            RunGeneralWrite(action);
            break;
        case acPortSettings:
            RunPortSettings();
            break;
        case acAccessLevel:
            RunAccessLevel();
            break;
        case acAbout:
            RunAbout();
            break;
        case acExit:
            close();
            break;
        case acReadArchive:
            RunReadArchive();
            break;
        case acLoadArchiveFile:
            RunLoadArchiveFile();
            break;
        case acSaveArchiveFile:
            RunSaveArchiveFile();
            break;
        case acLoadConfigFile:
            RunLoadConfigFile();
            break;
        case acSaveConfigFile:
            RunSaveConfigFile();
            break;
        case acDeviceNumber:
            RunDeviceNumber();
            break;
        case acReadSensorSetup:
        case acReadSensorCoefs:
        case acReadSensorData:
            RunSensorRead(action);
            break;
        case acWriteSensorSetup:
        case acWriteSensorCoefs:
            RunSensorWrite(action);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        HideProgressWindows();
        ShowMessage(this, TMsgKind::Error, Msg::ActionFailed + FromCp1251(error.what()),
                    TMsgButtons::Yes);
        FOperationState = osIdle;
    } catch (...) {
        HideProgressWindows();
        ShowMessage(this, TMsgKind::Error, Msg::ActionFailed, TMsgButtons::Yes);
        FOperationState = osIdle;
    }
}

// acReadCommon, acReadNetSettings: run whatever the state. The group's values are emptied
// first, so that after a read that did not complete the page shows only what this read got.
void TMainForm::RunGeneralRead(unsigned char action) {
    const bool common = action == acReadCommon;
    FOperationState = osReading;
    WaitWindow->ShowWithMessage(common ? "загрузка общих параметров ЗОТ"
                                       : "загрузка параметров ЗОТ-1С");
    TOPVarList& list = common ? CommonList() : NetList();
    for (TOPVarListItem& item : list.Items())
        item.Value.clear();
    RunGroupRead(common ? spCommon : spNet,
                 [&] { return common ? FDevice->ReadCommonParams() : FDevice->ReadNetSettings(); });
    WaitWindow->hide();
    if (common) {
        FClockEdited = false;
        FUnitClock = list.Count() > 0 ? list.Locate(0)->Value : std::string(); // DATETIME
        CommonPage->ShowCommonParams(&list, GroupRead(spCommon) != TGroupRead::None);
    } else {
        NetPage->ShowNetSettings(&list);
    }
    FOperationState = osIdle;
}

// acWriteCommon, acWriteNetSettings: only from idle and for the group on screen, read
// completely, each value confirmed by the unit's answer, which the page then shows; "Общее"
// sends the clock only when the operator changed it. acSyncClock: only from idle with "Общее"
// on screen, the clock alone.
void TMainForm::RunGeneralWrite(unsigned char action) {
    if (FOperationState != osIdle) return;
    const bool net = action == acWriteNetSettings;
    const int subPage = net ? spNet : spCommon;
    if (action == acSyncClock ? !SubPageOnScreen(spCommon) : !GroupWritable(subPage)) return;
    FOperationState = osWriting;
    WaitWindow->ShowWithMessage(net ? "запись параметров ЗОТ-1С" : "запись общих параметров ЗОТ");
    const bool clockSent = action == acWriteCommon && FClockEdited;
    const TWriteOutcome outcome = action == acSyncClock ? SyncClock()
                                  : net                 ? WriteNetConfirmed(*FDevice)
                                                        : WriteCommonConfirmed(*FDevice, clockSent);
    WaitWindow->hide();
    if (net) {
        NetPage->ShowNetSettings(FDevice->NetSettingsVarList.get());
    } else if (action == acWriteCommon) {
        if (clockSent && outcome.AllConfirmed())
            FUnitClock = CommonList().Locate(0)->Value; // DATETIME as the unit answered it
        CommonPage->ShowCommonParams(FDevice->CommonVarList.get(),
                                     GroupRead(spCommon) != TGroupRead::None);
    }
    FOperationState = osIdle;
    ReportWrite(subPage, outcome);
}

// A confirmed window means another port or line: no group holds values read from it, even when
// reopening fails with a setting that cannot be converted. Settings that cannot be saved (a
// folder or file this user may not write) are used all the same, and the operator is told that
// they last only until the program closes.
void TMainForm::RunPortSettings() {
    try {
        if (!FChannel->Setup()) throw EUserBreak();
        ForgetGroupReads();
        if (!FChannel->SaveSettings(SettingsFile)) {
            const std::string path = SettingsSavePath(CurrentSettingsFolders(), SettingsFile);
            ShowMessage(this, TMsgKind::Warning,
                        Msg::PortSettingsNotSaved + QFile::decodeName(path.c_str()) +
                            Msg::PortSettingsForNow,
                        TMsgButtons::Ok);
        }
        FChannel->Close();
        const bool opened = FChannel->Open();
        ShowPortPermission();
        if (!opened) WarnPortUnavailable();
        FDriver->SetChannel(FChannel.get());
        FDevice->SetDriver(FDriver.get());
    } catch (const EUserBreak&) {
    }
}

void TMainForm::RunAbout() {
    AboutForm->SetVersionNumber(VersionText);
    AboutForm->exec();
}

// After a failed action no progress window stays on screen, the driver moves the one-bar
// window's bar again, and the write button follows what the model now holds.
void TMainForm::HideProgressWindows() {
    FReadCancel->Disarm();
    WaitWindow->hide();
    WaitWindow2Btn->hide();
    FDriver->SetProgressBar(FWaitBar.get());
    FDriver->SetCancelButton(nullptr);
    ShowReadState();
}
