#pragma once
// The port settings record: turns the seven setting texts into an open, configured port.

#include "serial/PortAccess.h"
#include "serial/SerialPort.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class TComPropertiesDialog;

// A step of opening the port failed; caught inside TComProperties::Open.
class ECantOpenPort : public std::runtime_error {
public:
    ECantOpenPort() : std::runtime_error("") {}
};

// A rate of 0 in the rate text.
class EZeroDivide : public std::runtime_error {
public:
    EZeroDivide() : std::runtime_error("Floating point division by zero") {}
};

// Platform parity and stop-bit codes.
inline constexpr uint8_t kNoParity = 0, kOddParity = 1, kEvenParity = 2, kMarkParity = 3,
                         kSpaceParity = 4;
inline constexpr uint8_t kOneStopBit = 0, kOne5StopBits = 1, kTwoStopBits = 2;

class TComProperties {
public:
    TComProperties() = default;
    virtual ~TComProperties();
    TComProperties(const TComProperties&) = delete;
    TComProperties& operator=(const TComProperties&) = delete;

    std::unique_ptr<TSerialPort> Handle;
    TCommTimeouts Timeouts;
    std::string PortName, BaudText, StopBitsText, ParityText, LatencyText, DTRText, RTSText;
    bool Opened = false;
    TComPropertiesDialog* Dialog = nullptr; // not owned
    bool TimeoutsApplied = false;
    int32_t CharTime = 0;
    // Set when the last Open could not open the port for want of the user's right to it.
    TPortPermission Permission;

    // Takes the write time-outs and the seven texts from Dialog, then Open.
    void ApplySettings();
    // Reopens the port from the copied texts; Opened tells the outcome. Only the conversion
    // error of the rate text (EConvertError) and a rate of 0 (EZeroDivide) leave it, with the
    // port released and Opened false.
    void Open();
    // Releases the port; Opened stays as it was.
    void Close();
    bool CalcTimeouts();
    bool SetTimeouts();
    bool SetDTR();
    bool ClrDTR();
    bool SetRTS();
    bool ClrRTS();

private:
    void Configure();
    bool LineCommand(TLineCommand command);

    uint32_t WriteMultiplier = 0;
    uint32_t WriteConstant = 0;
};

// Duration of one 10-bit character in ms at the given rate, rounded half to even, at least 1.
// Throws EZeroDivide for a rate of 0.
int32_t CharTimeOf(int32_t rate);

// The number part of a TransferRate text: the text before its first blank, empty without one.
std::string RateNumberText(const std::string& rateText);
// Whether opening the port can take the rate text: its number part is an integer above 0.
bool UsableTransferRate(const std::string& rateText);
