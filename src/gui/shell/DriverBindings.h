#pragma once
// The window components that the protocol driver is handed (the exchange lists, a progress
// bar), each behind the driver's own small interface.

#include "protocol/OpenProtocolDriver.h"

class QListWidget;
class QProgressBar;

// A list box as the driver's line list; the lines are code page 1251 texts.
class TListBoxLines : public ILineList {
public:
    explicit TListBoxLines(QListWidget* list) : FList(list) {}
    int32_t LineCount() const override;
    void DeleteFirstLine() override;
    void AppendLine(const std::string& line) override;

private:
    QListWidget* FList;
};

class TProgressBarView : public IProgressBar {
public:
    explicit TProgressBarView(QProgressBar* bar) : FBar(bar) {}
    int32_t Min() const override;
    int32_t Max() const override;
    void SetPosition(int32_t position) override;
    void RepaintNow() override;

private:
    QProgressBar* FBar;
};
