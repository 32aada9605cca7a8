/*
 * Keeps the registry of zotctl commands and the context each command runs in. Registrations add to
 * a function-local static list, so namespace-scope registrations in other files can fill it before
 * main runs, and CtlCommands hands out a copy sorted by Order. The context opens the port, takes
 * the line, and builds the driver and model on the first Unit call, then keeps them for the
 * command's life. Driver and Require depend on that call having happened. Progress and --verbose
 * lines go to standard error.
 */
#include "CtlCommand.h"

#include "text/Cp1251.h"
#include "platform/PreDefault.h"
#include "platform/SettingsPlace.h"

#include <algorithm>
#include <iostream>
#include <unistd.h>

namespace {

// The local static is built on the first registration, so it exists whichever file's static
// registration runs first.
std::vector<TCtlCommand>& Registry() {
    static std::vector<TCtlCommand> commands;
    return commands;
}

// The terminal lines of --verbose, on standard error.
class TStderrLines : public ILineList {
public:
    // Nothing is kept: each line is printed as it comes, converted from CP1251. The count
    // therefore stays 0 and there is never a first line to delete.
    int32_t LineCount() const override { return 0; }
    void DeleteFirstLine() override {}
    void AppendLine(const std::string& line) override { std::cerr << Cp1251ToUtf8(line) << '\n'; }
};

// A one-line percentage on standard error, rewritten in place; position 0 clears it.
class TStderrProgress : public IProgressBar {
public:
    ~TStderrProgress() override { SetPosition(0); }
    int32_t Min() const override { return 0; }
    int32_t Max() const override { return 100; }
    void SetPosition(int32_t position) override {
        // A repeated percentage writes nothing. Since shown_ starts at 0, the destructor's
        // SetPosition(0) clears the line only when something was shown.
        if (position == shown_) return;
        shown_ = position;
        // A carriage return goes back to the line start and the escape sequence ESC [K erases the
        // line; any other position overwrites it with the percentage.
        if (position == 0)
            std::cerr << "\r\033[K" << std::flush;
        else
            std::cerr << "\rreading: " << position << "%" << std::flush;
    }
    void RepaintNow() override {}

private:
    int32_t shown_ = 0;
};

} // namespace

TCtlCommandRegistration::TCtlCommandRegistration(TCtlCommand command) {
    Registry().push_back(std::move(command));
}

std::vector<TCtlCommand> CtlCommands() {
    std::vector<TCtlCommand> commands = Registry();
    // The sort is stable, so commands with equal Order keep their registration order.
    std::ranges::stable_sort(commands, {}, &TCtlCommand::Order);
    return commands;
}

TCtlContext::TCtlContext(const TCtlArgs& args, std::ostream& out) : Args(args), Out(out) {}

TCtlContext::~TCtlContext() = default;

TCtlFormat TCtlContext::Format() const {
    const std::string format = Args.Get("format", "text");
    if (format == "text") return TCtlFormat::Text;
    if (format == "csv") return TCtlFormat::Csv;
    if (format == "json") return TCtlFormat::Json;
    throw ECtlUsage("--format: '" + format + "' is not one of text, csv, json");
}

IProgressBar* TCtlContext::Progress() {
    // No bar is made with --verbose or when standard error is not a terminal, and then null is
    // returned. Once made, the bar is reused on every later call.
    if (!progress_ && !Args.Has("verbose") && isatty(STDERR_FILENO))
        progress_ = std::make_unique<TStderrProgress>();
    return progress_.get();
}

// Reads zot_ and channel_, so it is only for use after Unit() has opened the unit. An unreadable
// count answer is reported in place of the general no-answer message.
void TCtlContext::Require(bool ok, const std::string& doing) const {
    if (ok) return;
    const std::string unit =
        "unit " + std::to_string(zot_->DeviceNumber()) + " on " + channel_->Dialog->PortNumber;
    if (const TOPVarListItem* count = zot_->UnreadableCount())
        throw ECtlFailure(count->Name + " from " + unit + " is not a decimal count: '" +
                          Cp1251ToUtf8(count->Value) + "'");
    throw ECtlFailure("no valid answer from " + unit + " " + doing);
}

TZOT& TCtlContext::Unit() {
    if (zot_) return *zot_;
    const int32_t unit = Args.GetInt("unit", 1);
    // Checked before the port is touched; the range makes the value fit the uint8_t device number
    // set below.
    if (unit < 0 || unit > 255) throw ECtlUsage("--unit: the unit number is 0 to 255");

    // Port settings as the program keeps them (commport.cfg in the program's folder or the
    // user's copy), or the file named by --config (relative to the working folder).
    InitPreDefault();
    auto channel = std::make_unique<TRS232Channel>();
    std::string settings = SettingsLoadPath(CurrentSettingsFolders(), "commport.cfg");
    if (Args.Has("config")) {
        settings = Args.Get("config");
        // A file named on purpose must be a whole settings file: the defaults behind an empty
        // or cut one would open some other port.
        std::string why;
        if (!channel->Dialog->LoadCompleteSettingsFile(settings, why))
            throw ECtlUsage("cannot read the port settings from " + settings + ": " + why);
    } else {
        channel->LoadSettings("commport.cfg"); // the defaults when it is missing or bad
    }
    if (Args.Has("port")) channel->Dialog->PortNumber = Args.Get("port");
    bool open = false;
    try {
        // Bad settings show up as an exception from Open and become a usage error (exit 2). A port
        // that simply does not open is a failure (exit 1), with permission advice when there is
        // any.
        open = channel->Open();
    } catch (const std::exception& e) {
        throw ECtlUsage("bad port settings in " + settings + ": " + e.what());
    }
    if (!open) {
        const std::string advice = PortPermissionAdvice(channel->Properties->Permission);
        throw ECtlFailure("cannot open the port " + channel->Dialog->PortNumber +
                          (advice.empty() ? "" : ": " + advice));
    }

    // The channel is kept only once it is open, so a failed attempt leaves no unit behind and a
    // later Unit() starts over.
    channel_ = std::move(channel);
    lease_ = channel_->Line.Take("zotctl");
    driver_ = std::make_unique<TOpenProtocolDriver>(channel_.get(), Args.Has("pack") ? 0 : 1);
    if (Args.Has("verbose")) {
        terminal_ = std::make_unique<TStderrLines>();
        driver_->SetTerminalList(terminal_.get());
    }
    driver_->SetProgressBar(Progress());
    zot_ = std::make_unique<TZOT>(driver_.get());
    zot_->SetDeviceNumber(static_cast<uint8_t>(unit));
    return *zot_;
}
