/*
 * Binds the protocol driver's line list and progress bar interfaces to a QListWidget and a
 * QProgressBar. CountText turns counts, and for records the elapsed time, into the bar's caption.
 */
#include "gui/shell/DriverBindings.h"

#include "text/Cp1251.h"

#include <QListWidget>
#include <QProgressBar>

int32_t TListBoxLines::LineCount() const {
    return FList->count();
}

void TListBoxLines::DeleteFirstLine() {
    // takeItem hands ownership of the item to the caller, so it has to be deleted here.
    delete FList->takeItem(0);
}

void TListBoxLines::AppendLine(const std::string& line) {
    FList->addItem(QString::fromStdString(Cp1251ToUtf8(line)));
}

int32_t TProgressBarView::Min() const {
    return FBar->minimum();
}
int32_t TProgressBarView::Max() const {
    return FBar->maximum();
}
void TProgressBarView::SetPosition(int32_t position) {
    FBar->setValue(position);
}
void TProgressBarView::RepaintNow() {
    FBar->repaint();
}

namespace {

// m:ss, or h:mm:ss from an hour on.
QString Duration(qint64 seconds) {
    // For example, 125 seconds gives "2:05" and 3725 gives "1:02:05"; minutes and seconds after
    // the first field are zero-padded to two digits.
    const auto two = [](qint64 n) { return QString::number(n).rightJustified(2, '0'); };
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" +
               two(seconds % 60);
    return QString::number(seconds / 60) + ":" + two(seconds % 60);
}

} // namespace

QString CountText(TCountShown shown, int32_t done, int32_t total, qint64 elapsedMs) {
    const QString count = QString("%1 из %2").arg(done).arg(total);
    if (shown != TCountShown::Records) return count;
    QString text = "записей " + count;
    if (done > 0 && done < total) {
        // The remaining time scales the elapsed time by the records left over the records done,
        // rounded up to whole seconds. For example, 20000 ms for 10 of 50 gives 80000 ms, shown as
        // "1:20". Requiring done > 0 avoids dividing by zero, and no time is shown once done
        // reaches total.
        const qint64 leftMs = elapsedMs * (total - done) / done;
        text += ", осталось " + Duration((leftMs + 999) / 1000);
    }
    return text;
}

void TProgressBarView::ShowCount(int32_t done, int32_t total) {
    if (FShown == TCountShown::None) return;
    // The clock restarts at a count of 0 or on the first count shown, so the pace is measured from
    // the start of the current transfer.
    if (done == 0 || !FSince.isValid()) FSince.start();
    FBar->setFormat(CountText(FShown, done, total, FSince.elapsed()));
    FBar->setAlignment(Qt::AlignCenter);
    FBar->setTextVisible(true);
    FBar->repaint();
}
