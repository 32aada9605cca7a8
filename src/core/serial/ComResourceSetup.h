#pragma once
// The nine port settings, their offered texts, the settings file and the snapshot that the
// settings window restores on Cancel.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TComPropertiesDialog;

// The settings window. Execute shows it modally over the dialog object, lets the operator edit
// the seven texts in place and returns true when it was left with OK. It is only hidden
// afterwards and released with the dialog object.
class IComPropertiesView {
public:
    virtual ~IComPropertiesView() = default;
    virtual bool Execute(TComPropertiesDialog& dialog) = 0;
};

// Texts offered by the drop-down lists, in list order (code page 1251, here plain ASCII).
inline constexpr std::array<const char*, 4> kPortNumberTexts = {"COM1", "COM2", "COM3", "COM4"};
inline constexpr std::array<const char*, 17> kTransferRateTexts = {
    "75 baud",    "110 baud",   "134 baud",   "150 baud",   "300 baud",   "600 baud",
    "1200 baud",  "1800 baud",  "2400 baud",  "4800 baud",  "7200 baud",  "9600 baud",
    "14400 baud", "19200 baud", "38400 baud", "57600 baud", "115200 baud"};
inline constexpr std::array<const char*, 3> kStopBitsTexts = {"1 bit", "1.5 bit", "2 bit"};
inline constexpr std::array<const char*, 5> kParitetTexts = {"None", "Even", "Odd", "Mark",
                                                             "Space"};
inline constexpr std::array<const char*, 18> kLatencyPeriodTexts = {"Immediately answer",
                                                                    "25 millisecond",
                                                                    "50 millisecond",
                                                                    "75 millisecond",
                                                                    "100 millisecond",
                                                                    "125 millisecond",
                                                                    "Approximately 0.25 second",
                                                                    "Approximately 0.5 second",
                                                                    "Approximately 0.75 second",
                                                                    "Approximately 1.25 seconds",
                                                                    "Approximately 2.5 seconds",
                                                                    "Approximately 5 seconds",
                                                                    "Approximately 7.5 seconds",
                                                                    "Approximately 10 seconds",
                                                                    "Approximately 12.5 seconds",
                                                                    "Approximately 15 seconds",
                                                                    "Approximately 17.5 seconds",
                                                                    "Approximately 20 seconds"};
inline constexpr std::array<const char*, 3> kLineControlTexts = {"Disable", "Enable", "HandShake"};

// The nine settings as texts: the seven field texts, then the two integers in decimal.
using TComSnapshot = std::array<std::string, 9>;

class TComPropertiesDialog {
public:
    // Creation values; the view (may be null) becomes the dialog's window and is owned by it.
    explicit TComPropertiesDialog(std::unique_ptr<IComPropertiesView> view = nullptr);
    virtual ~TComPropertiesDialog();
    TComPropertiesDialog(const TComPropertiesDialog&) = delete;
    TComPropertiesDialog& operator=(const TComPropertiesDialog&) = delete;

    std::string PortNumber, TransferRate, StopBits, Paritet, LatencyPeriod, DTRControl, RTSControl;
    int32_t WriteTimeOutMultiplier = 0;
    int32_t WriteTimeOutConstant = 0;

    // Reads fileName in the program folder, or the user's copy where the program folder is not
    // the user's to write (SettingsPlace.h); false and the failed-load defaults on any failure.
    bool LoadSettings(const std::string& fileName);
    // The same for a file named by its path.
    bool LoadSettingsFile(const std::string& path);
    // The same for a file the operator named, which must hold every one of the nine keys: an
    // empty or cut file fails too. False with the reason in why, the failed-load values then.
    bool LoadCompleteSettingsFile(const std::string& path, std::string& why);
    // Replaces fileName in the program folder atomically, or in the user's configuration folder
    // where the program folder is not the user's to write; false on failure, the old file
    // untouched.
    bool SaveSettings(const std::string& fileName);
    TComSnapshot GetSnapshot() const;
    // An empty text gives its failed-load default (0 for the integers).
    void RestoreSnapshot(const TComSnapshot& snapshot);
    // Sets all nine to the values a failed load leaves.
    void SetFailedLoadDefaults();

    IComPropertiesView* View() const { return FView.get(); }

private:
    bool Load(const std::string& path, std::string& why, bool complete);

    std::unique_ptr<IComPropertiesView> FView;
};
