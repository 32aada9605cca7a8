#pragma once
// The main window: menu, toolbar, status bar and the pages in their tabs; the command
// dispatcher RunAction, what each sub-page's group holds (read, edited, written) and the change
// tracking that keeps the pages' edits in the model. Each page is a widget of its own
// (TCommonPage, TSensorPages, TNetPage, TArchivePage, TMonitorPage). The window's methods are
// in ZOTMain.cpp (start-up, dispatcher, general commands) and, by subject, in the
// ZOTMain<subject>.cpp files beside it and in config/.

#include <QMainWindow>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class TArchivePage;
class TCommonPage;
class TArchiveReadCancel;
class TPasswords;
class TListBoxLines;
class TMonitorPage;
class TNetPage;
class TOPVarList;
class TOpenProtocolDriver;
class TProgressBarView;
class TReadCancel;
class TRS232Channel;
class TLineLease;
class TSensorPages;
struct TSensorTable;
class TZOT;
struct TWriteOutcome;

// Exceptions of this unit; raised with an empty message.
struct EMainFormError : std::exception {
    const char* what() const noexcept override { return ""; }
};
struct EUserBreak : EMainFormError {};
struct EInternalError : EMainFormError {};
struct ESkipChanges : EMainFormError {};

enum TActionCode : unsigned char {
    acPortSettings = 0,
    acReadCommon = 1,
    acReadSensorSetup = 2,
    acReadSensorCoefs = 3,
    acReadSensorData = 4,
    acReadArchive = 5,
    acReadNetSettings = 6,
    acWriteCommon = 8,
    acSyncClock = 9,
    acWriteSensorSetup = 11,
    acWriteSensorCoefs = 12,
    acWriteNetSettings = 13,
    acLoadArchiveFile = 14,
    acSaveArchiveFile = 15,
    acAccessLevel = 16,
    acAbout = 17,
    acExit = 18,
    acLoadConfigFile = 19,
    acSaveConfigFile = 20,
    acDeviceNumber = 21,
};

enum TOperationState : unsigned char { osIdle = 0, osReading = 1, osWriting = 2 };

// Indexes of the main pages and of the sub-pages of "Настройки установки".
enum TMainPage { mpSetup = 0, mpArchive = 1, mpTerminal = 2, mpDump = 3, mpMonitor = 4 };
// The pages an access level names by number; "Мониторинг" follows "Общее" instead.
inline constexpr int PrivilegePageCount = mpMonitor;
enum TSubPage { spCommon = 0, spSensors = 1, spSensorCoefs = 2, spSensorData = 3, spNet = 4 };
inline constexpr int SubPageCount = 5;

// What the model holds for a sub-page's group of values: nothing read on the current port and
// unit number, the values of one complete read, or what a read that did not complete got (the
// unit did not answer every request, or the operator cancelled).
enum class TGroupRead : unsigned char { None, Complete, Incomplete, Cancelled };

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    void RunAction(unsigned char action);
    TOperationState OperationState() const { return FOperationState; }
    TRS232Channel* Channel() const { return FChannel.get(); }
    TOpenProtocolDriver* Driver() const { return FDriver.get(); }
    TZOT* Device() const { return FDevice.get(); }
    TGroupRead GroupRead(int subPage) const { return FGroupRead.at(subPage); }
    // The operator changed values of the sub-page that the unit has not confirmed since.
    bool EditsNotWritten(int subPage) const { return FEdited.at(subPage); }
    // The fields of the sub-page marked as not confirmed by the last write.
    QWidget* MarkedField(int subPage, const std::string& name) const;

    // "Записать в прибор": writes the sub-page on screen.
    void DispatchButtonClick();

    // Shows the tabs that a privilege string allows; hidden pages keep working.
    void ApplyPrivilege(const std::string& privilege);

    // Menu.
    QAction* DeviceNumberItem;   // "&Номер прибора", as the tool button "Изменить номер прибора"
    QAction* SaveConfigItem;     // "&Сохранить конфигурацию"
    QAction* N4;                 // "&Выход"
    QAction* RS2321;             // "Н&астройки RS-232"
    QAction* PackedExchangeItem; // "Пакетный обмен", checkable, remembered per user
    QAction* N2;                 // "&Уровень доступа"
    QAction* N9;                 // "&О программе"
    QAction* GuideItem;          // F1, in no menu: the operator's guide in the desktop's viewer

    // Toolbar.
    QAction* ToolButton1;
    QAction* ToolButton2;
    QAction* ToolButton4;
    QAction* DispatchButton;
    QAction* ToolButton8;

    // Pages.
    QTabWidget* MainPageControl;
    QTabWidget* Page1PageControl;        // its change reads the new sub-page: block its signals
                                         // (QSignalBlocker) to change tabs without a read
    TArchivePage* ArchivePage = nullptr; // main page "Архив данных"
    QListWidget* CommTerminalLB;
    QListWidget* DebugLineTerminalLB;

    // Sub-page "Общее".
    TCommonPage* CommonPage = nullptr;

    // Sub-page "Настройки".
    TNetPage* NetPage = nullptr;

    // Status bar.
    // Says that the values of the shown sub-page are not those of a complete read, and why (no
    // answer, an answer not understood, the port unavailable, cancelled) with how many values
    // came; empty after a complete one.
    QLabel* ReadStatePanel;
    // What the last write of the shown sub-page came to when the unit confirmed every value.
    QLabel* WriteStatePanel;

    // Sub-pages "Датчики", "Датчики - Настройка", "Датчики - Измерение": SensorGrid,
    // SensorGridEx, SensorGridDat.
    TSensorPages* SensorPages = nullptr;

    // Page "Мониторинг".
    TMonitorPage* MonitorPage = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Event handlers named as on the form.
    void Page1PageControlChange();
    void ToolButton8Click();
    void ToolButton1Click();
    void ToolButton2Click();
    void AnyDataChanged(QObject* control);
    void ClockTimerTimer();
    // The caption of a variable (code page 1251 name) as the pages show it; empty when none.
    QString CaptionOf(const std::string& name) const;

    QAction* LoadConfigItem; // "&Прочитать конфигурацию"
    QToolBar* MainToolBar;
    QLabel* ClockPanel; // the status bar's clock
    QTimer* ClockTimer;

    void BuildMenu();
    void BuildToolBar();
    void BuildPages();
    void BuildStatusBar();
    void ArrangeControls();
    void ConnectHandlers();

    void RunReadSubPage(int subPage);
    void RunGeneralRead(unsigned char action);
    void RunGeneralWrite(unsigned char action);
    void RunPortSettings();
    void RunAbout();
    void HideProgressWindows();

    // Group reads and what may be written (ZOTMainReads.cpp).
    // Runs a read of the sub-page's group with the progress window's cancel armed and keeps
    // what it gave; true from read means that every value of the group was answered.
    void RunGroupRead(int subPage, const std::function<bool()>& read);
    // A new port, unit number or access level: no group holds values of a complete read.
    void ForgetGroupReads();
    // The sub-page is the one on screen, and the access level allows it.
    bool SubPageOnScreen(int subPage) const;
    // "Записать в прибор" writes only the sub-page on screen, allowed by the access level and
    // read completely since the last port, unit number or access level change.
    bool GroupWritable(int subPage) const;
    // An operator's edit of the sub-page's values (changed: a value of the model changed).
    void NoteEdit(int subPage, bool changed);
    // Leaving a sub-page drops its edits (the next one is read): the operator is asked first
    // when some were not written. False: stay.
    bool MayLeaveSubPage();
    // The write button and the read-state panel for the sub-page shown.
    void ShowReadState();
    TWriteOutcome SyncClock();

    // What writes came to (ZOTMainWrites.cpp). The page already shows what the unit answered:
    // a write confirmed throughout clears the edits and says so on the status bar; otherwise
    // the values not confirmed are marked and listed in a message box, and a group whose values
    // are no longer all known (no answer) counts as not read completely.
    void ReportWrite(int subPage, const TWriteOutcome& outcome);
    void MarkWriteProblems(int subPage, const TWriteOutcome& outcome);
    void ClearWriteMarks(int subPage);
    // The page's fields showing a variable of the sub-page's group (none when not shown).
    std::vector<QWidget*> FieldsOf(int subPage, const std::string& name) const;
    // A value typed for name may be sent: true with its code page 1251 text; otherwise the
    // operator is told, naming the field.
    bool AcceptTyped(const QString& caption, const std::string& name, const QString& text,
                     std::string& cp1251);

    // Sensor pages and their commands (ZOTMainSensors.cpp).
    void BuildSensorPages();
    void RunSensorRead(unsigned char action);
    void RunSensorWrite(unsigned char action);
    // Fills the sub-page's grid from the table; an absent or empty table hides it.
    void ShowSensorTable(int subPage, TSensorTable table);
    TSensorTable SetupTable() const;
    TSensorTable CoefTable() const;
    TSensorTable DataTable() const;

    // The monitor page (ZOTMainMonitor.cpp). While it polls, the line is its own: a command
    // that uses the line is refused with a message (true).
    void BuildMonitorPage();
    // The monitor's thread uses the channel and the driver: it ends before they do.
    void EndMonitorPage();
    // The page is shown with "Общее"; a level that hides it also stops its polling.
    void ShowMonitorPage(bool allowed);
    // The line for a command, held by lease until the command ends (none for a command off
    // the line, none again inside a command); false, with the operator told, while the
    // monitor holds it.
    bool TakeLineFor(unsigned char action, TLineLease& lease);
    // A sub-page chosen while the monitor polls is not read; the status bar says so (true).
    bool SubPageReadHeldByMonitor();

    void OpenPortOrWarn();
    // The settings window tells why the last open failed when the user lacks the right to the port.
    void ShowPortPermission();
    void WarnPortUnavailable();
    void CreatePasswords();
    void RunAccessLevel();
    // The archive commands (ZOTMainArchive.cpp).
    void CreateArchiveParamSelector();
    void RunReadArchive();
    void RunLoadArchiveFile();
    void RunSaveArchiveFile();
    void ApplyDeviceNumber(unsigned char number);
    // The unit number window and its search of the line (ZOTMainUnit.cpp): a new number is
    // applied, kept for the user, and the values read from the previous number are dropped.
    void RunDeviceNumber();
    // Every group's values and pages emptied: they came from another unit.
    void ForgetUnitValues();
    // Configuration files on "Настройки установки" (ZOTMainConfig.cpp): saved from a fresh
    // read of every configuration group, or compared with the unit and restored through the
    // comparison window, only for groups whose sub-pages this access level shows.
    void RunSaveConfigFile();
    void RunLoadConfigFile();
    // Runs a configuration read or write with the one-bar window and its cancel.
    void RunWithCancel(const QString& message, const std::function<void()>& job);
    // After a restore: the groups it wrote hold no complete read; the one on screen is read.
    void ForgetRestoredGroups(const TWriteOutcome& outcome);
    // The model's general and network lists the pages show (ZOTMainPages.cpp, with the
    // change tracking, captions and the clock synchronisation).
    TOPVarList& CommonList() const;
    TOPVarList& NetList() const;
    // Runs an event handler; an exception it lets through is shown with its message.
    void Guarded(const std::function<void()>& handler);

    std::unique_ptr<TRS232Channel> FChannel;
    std::unique_ptr<TListBoxLines> FTerminalLines;
    std::unique_ptr<TListBoxLines> FDumpLines;
    std::unique_ptr<TProgressBarView> FWaitBar;
    std::unique_ptr<TOpenProtocolDriver> FDriver;
    std::unique_ptr<TZOT> FDevice;
    std::unique_ptr<TPasswords> FPasswords;
    std::unique_ptr<TProgressBarView> FRecordBar; // the two-bar window's bars
    std::unique_ptr<TProgressBarView> FArchiveBar;
    std::unique_ptr<TArchiveReadCancel> FArchiveCancel;
    std::unique_ptr<TReadCancel> FReadCancel; // the one-bar window's "Отменить"
    std::array<TGroupRead, SubPageCount> FGroupRead{};
    std::array<bool, SubPageCount> FEdited{};
    int FShownSubPage = spCommon; // the sub-page shown before a change of sub-page
    // What the status bar says of a sub-page whose last read did not complete: the cause, and
    // how many values came.
    std::array<QString, SubPageCount> FReadNote{};
    std::array<QString, SubPageCount> FWriteNote{};
    // Fields marked by the last write of each sub-page (grid cells are marked in the grid).
    std::array<std::vector<QWidget*>, SubPageCount> FMarked{};
    // The operator changed the date or time since "Общее" was read: only then is DATETIME written.
    bool FClockEdited = false;
    // The unit's clock as last read or confirmed; the pickers go back to it after a failed
    // synchronisation.
    std::string FUnitClock;
    TOperationState FOperationState = osIdle;
};

extern TMainForm* MainForm;

// The program's version as the About box and saved files give it.
QString ProgramVersion();
