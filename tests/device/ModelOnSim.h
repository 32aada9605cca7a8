#pragma once
// The device model on the real driver and serial channel, talking to zotsim on a
// pseudo-terminal; the terminal lines it shows are kept, and a progress bar notes its
// positions.

#include "device/ZOTzot.h"
#include "serial/RS232Channel.h"

#include "SimProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

inline std::string& ValueOf(TOPVarList& list, const std::string& name) {
    return list.Locate(list.IndexOfName(name))->Value;
}

class Lines : public ILineList {
public:
    int32_t LineCount() const override { return static_cast<int32_t>(lines.size()); }
    void DeleteFirstLine() override { lines.erase(lines.begin()); }
    void AppendLine(const std::string& line) override { lines.push_back(line); }
    // The request lines, "-> " taken off.
    Texts Requests() const {
        Texts out;
        for (const std::string& l : lines)
            if (l.rfind("-> ", 0) == 0) out.push_back(l.substr(3));
        return out;
    }
    Texts lines;
};

class Bar : public IProgressBar {
public:
    Bar(int32_t min, int32_t max) : min_(min), max_(max) {}
    int32_t Min() const override { return min_; }
    int32_t Max() const override { return max_; }
    void SetPosition(int32_t position) override { positions.push_back(position); }
    void RepaintNow() override {}
    std::vector<int32_t> positions;

private:
    int32_t min_, max_;
};

// Asks to stop from its n-th poll on.
class CancelAt : public ICancelControl {
public:
    explicit CancelAt(int n) : n_(n) {}
    bool CancelRequested() override { return ++polls_ >= n_; }

private:
    int n_;
    int polls_ = 0;
};

// A model on the real driver and channel, talking to zotsim.
class ZOTOnSim : public ::testing::Test {
protected:
    void Start(Texts args, uint8_t unit = 1) {
        args.insert(args.end(), {"--delay-ms", "0"});
        sim = std::make_unique<SimProcess>(args);
        channel.Dialog->PortNumber = sim->PortName();
        channel.Dialog->TransferRate = "115200 baud";
        channel.Dialog->LatencyPeriod = "100 millisecond";
        ASSERT_TRUE(channel.Open());
        driver.SetTerminalList(&terminal);
        zot.SetDeviceNumber(unit);
    }

    std::unique_ptr<SimProcess> sim;
    TRS232Channel channel;
    TLineLease lease = channel.Line.Take("test");
    TOpenProtocolDriver driver{&channel};
    Lines terminal;
    TZOT zot{&driver};
};

