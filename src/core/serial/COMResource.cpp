/*
 * Turns the texts chosen in the port dialog into an open, configured serial port. ApplySettings
 * copies the dialog's texts, and Open closes any port held and runs Configure. Configure opens the
 * port, sets the rate, parity and stop bits, works out the character time and the time-outs,
 * applies them, adds the receive event to the mask and drives DTR and RTS. Inside Configure a
 * failure throws ECantOpenPort, which Open turns into Opened being false; any other exception
 * closes the port and goes on to the caller.
 */
#include "serial/COMResource.h"

#include "text/Convert.h"
#include "serial/ComResourceSetup.h"
#include "platform/PreDefault.h"

#include <array>
#include <cerrno>
#include <cmath>

namespace {

constexpr uint32_t kIntervalFactorNT = 20;
constexpr uint32_t kIntervalFactorOther = 40;

// Parity texts in the order of the platform's parity codes.
constexpr std::array<const char*, 5> kParityCodeTexts = {"None", "Odd", "Even", "Mark", "Space"};

// Index of text in a list of offered texts, or -1.
template <size_t N> int IndexOf(const std::array<const char*, N>& list, const std::string& text) {
    for (size_t i = 0; i < N; ++i)
        if (text == list[i]) return static_cast<int>(i);
    return -1;
}

// Read total multiplier and constant for each text of the reply-delay list.
void LatencyTimeouts(const std::string& text, uint32_t t, uint32_t& multiplier,
                     uint32_t& constant) {
    // A text not in the list gives -1 and keeps the defaults: multiplier 0 and constant 5 * t.
    int index = IndexOf(kLatencyPeriodTexts, text);
    multiplier = 0;
    constant = 5 * t;
    if (index == 0) {
        constant = 2;
    } else if (index >= 1 && index <= 5) {
        // With t = 1 and index 2, the constant is 1 + 50 = 51 ms.
        constant = t + 25 * static_cast<uint32_t>(index);
    } else if (index >= 6) {
        // 0.25 s, 0.5 s, 0.75 s, then steps of 1.25 s in tenths of the 266-byte reply time.
        static const uint32_t kMultipliers[] = {1, 2, 3, 5, 10, 20, 30, 40, 50, 60, 70, 80};
        // Index 6 takes the first multiplier, 1.
        multiplier = kMultipliers[index - 6];
    }
}

} // namespace

int32_t CharTimeOf(int32_t rate) {
    double perChar = rate / 10.0;
    if (perChar == 0.0) throw EZeroDivide();
    // At 9600 baud: 960 characters a second, and 1000 / 960 = 1.04, which rounds to 1 ms. At 300
    // baud: 33.3, which rounds to 33 ms.
    double ms = std::nearbyint(1000.0 / perChar); // default rounding: halves to even
    // At 115200 baud, 0.087 rounds to 0, so it is raised to 1 ms.
    return ms < 1.0 ? 1 : static_cast<int32_t>(ms);
}

std::string RateNumberText(const std::string& rateText) {
    // "9600 bps" gives "9600"; a text with no blank gives an empty text, which cannot be
    // converted.
    const size_t blank = rateText.find(' ');
    return blank == std::string::npos ? std::string() : rateText.substr(0, blank);
}

bool UsableTransferRate(const std::string& rateText) {
    int32_t rate = 0;
    return TryStrToInt(RateNumberText(rateText), rate) && rate > 0;
}

TComProperties::~TComProperties() {
    Close();
}

void TComProperties::ApplySettings() {
    WriteMultiplier = static_cast<uint32_t>(Dialog->WriteTimeOutMultiplier);
    WriteConstant = static_cast<uint32_t>(Dialog->WriteTimeOutConstant);
    PortName = Dialog->PortNumber;
    BaudText = Dialog->TransferRate;
    StopBitsText = Dialog->StopBits;
    ParityText = Dialog->Paritet;
    LatencyText = Dialog->LatencyPeriod;
    DTRText = Dialog->DTRControl;
    RTSText = Dialog->RTSControl;
    Open();
}

void TComProperties::Open() {
    Close();
    // Cleared so that SetTimeouts applies the new values to the new handle instead of returning
    // early.
    TimeoutsApplied = false;
    // Set before Configure because SetTimeouts, called from there, fails while Opened is false.
    Opened = true;
    try {
        Configure();
    } catch (const ECantOpenPort&) {
        Opened = false;
    } catch (...) {
        // A rate text that cannot be converted: the port is released before the error goes
        // on, so it is never read with time-outs that were not set.
        Close();
        Opened = false;
        throw;
    }
}

void TComProperties::Configure() {
    Permission = {};
    Handle = TSerialPort::Open(PortName);
    if (!Handle) {
        // errno is read here, before anything else can change it.
        Permission = PortPermission(PortName, errno);
        throw ECantOpenPort();
    }
    TPortConfig config;
    if (!Handle->GetState(config)) throw ECantOpenPort();
    config.ByteSize = 8;
    // StrToInt throws on a text that is not a number, and Open's catch-all closes the port.
    config.BaudRate = StrToInt(RateNumberText(BaudText));
    CharTime = CharTimeOf(config.BaudRate);
    // A text not in the list keeps the parity read by GetState.
    if (int parity = IndexOf(kParityCodeTexts, ParityText); parity >= 0)
        config.Parity = static_cast<uint8_t>(parity);
    if (int stop = IndexOf(kStopBitsTexts, StopBitsText); stop >= 0)
        config.StopBits = static_cast<uint8_t>(stop);
    if (!Handle->SetState(config)) throw ECantOpenPort();
    CalcTimeouts();
    if (!SetTimeouts()) throw ECantOpenPort();
    uint32_t mask = 0;
    // The receive event is added to the mask already set on the port.
    if (!Handle->GetMask(mask) || !Handle->SetMask(mask | kEventRxChar)) throw ECantOpenPort();
    bool ok = true;
    // Texts other than "Disable" and "Enable" leave DTR as it is, and the same holds for RTS.
    if (DTRText == "Disable")
        ok = ClrDTR();
    else if (DTRText == "Enable")
        ok = SetDTR();
    if (ok && RTSText == "Disable")
        ok = ClrRTS();
    else if (ok && RTSText == "Enable")
        ok = SetRTS();
    if (!ok) throw ECantOpenPort();
}

void TComProperties::Close() {
    Handle.reset();
}

bool TComProperties::CalcTimeouts() {
    const uint32_t t = static_cast<uint32_t>(CharTime);
    const bool nt = PlatformInfo().PlatformKind == kPlatformKindNT;
    // With t = 1 on NT, the interval is 20 ms; on other platforms it is 40 ms.
    Timeouts.ReadIntervalTimeout = t * (nt ? kIntervalFactorNT : kIntervalFactorOther);
    LatencyTimeouts(LatencyText, t, Timeouts.ReadTotalTimeoutMultiplier,
                    Timeouts.ReadTotalTimeoutConstant);
    Timeouts.WriteTotalTimeoutMultiplier = WriteMultiplier;
    Timeouts.WriteTotalTimeoutConstant = WriteConstant;
    return true;
}

bool TComProperties::SetTimeouts() {
    if (!Opened) return false;
    // Once applied, the time-outs are not sent again until Open clears the flag.
    if (TimeoutsApplied) return true;
    if (!Handle || !Handle->SetTimeouts(Timeouts)) return false;
    TimeoutsApplied = true;
    return true;
}

bool TComProperties::LineCommand(TLineCommand command) {
    // False when no port is held.
    return Handle && Handle->Escape(command);
}

bool TComProperties::SetDTR() {
    return LineCommand(TLineCommand::SetDTR);
}
bool TComProperties::ClrDTR() {
    return LineCommand(TLineCommand::ClrDTR);
}
bool TComProperties::SetRTS() {
    return LineCommand(TLineCommand::SetRTS);
}
bool TComProperties::ClrRTS() {
    return LineCommand(TLineCommand::ClrRTS);
}
