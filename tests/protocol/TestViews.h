#pragma once
// Plain objects in place of the list boxes, progress bar and cancel button of the window.

#include "protocol/OpenProtocolDriver.h"

#include <string>
#include <vector>

struct TestLines : ILineList {
    std::vector<std::string> Lines;
    int32_t LineCount() const override { return static_cast<int32_t>(Lines.size()); }
    void DeleteFirstLine() override { Lines.erase(Lines.begin()); }
    void AppendLine(const std::string& line) override { Lines.push_back(line); }
};

struct TestBar : IProgressBar {
    TestBar(int32_t min, int32_t max) : MinValue(min), MaxValue(max) {}
    int32_t MinValue, MaxValue;
    std::vector<int32_t> Positions;
    int Repaints = 0;
    int32_t Min() const override { return MinValue; }
    int32_t Max() const override { return MaxValue; }
    void SetPosition(int32_t position) override { Positions.push_back(position); }
    void RepaintNow() override { ++Repaints; }
};

// Answers false until it has been asked AnswerTrueAfter times, then true.
struct TestCancel : ICancelControl {
    int AnswerTrueAfter = 0;
    int Polls = 0;
    bool CancelRequested() override { return ++Polls >= AnswerTrueAfter; }
};

// The terminal list, dump list and progress bar of one driver.
struct DriverViews {
    TestLines Terminal, Dump;
    TestBar Bar{0, 100};
    void Bind(TOpenProtocolDriver& driver) {
        driver.SetTerminalList(&Terminal);
        driver.SetDumpList(&Dump);
        driver.SetProgressBar(&Bar);
    }
};
