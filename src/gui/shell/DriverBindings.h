#pragma once
// The window components that the protocol driver is handed (the exchange lists, a progress
// bar), each behind the driver's own small interface.

#include "protocol/OpenProtocolDriver.h"

#include <QElapsedTimer>
#include <QString>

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

// What a bar writes over itself of the counts it is given.
enum class TCountShown { None, Items, Records };

// "k из n"; for records "записей k из n" and, once a record is in, the time left at the pace
// so far (", осталось m:ss", hours when it takes that long).
QString CountText(TCountShown shown, int32_t done, int32_t total, qint64 elapsedMs);

class TProgressBarView : public IProgressBar {
public:
    explicit TProgressBarView(QProgressBar* bar, TCountShown shown = TCountShown::None)
        : FBar(bar), FShown(shown) {}
    int32_t Min() const override;
    int32_t Max() const override;
    void SetPosition(int32_t position) override;
    void RepaintNow() override;
    // Writes the count over the bar; a count at 0 starts the clock of the time left.
    void ShowCount(int32_t done, int32_t total) override;

private:
    QProgressBar* FBar;
    TCountShown FShown;
    QElapsedTimer FSince;
};
