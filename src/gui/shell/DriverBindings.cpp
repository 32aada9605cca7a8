#include "shell/DriverBindings.h"

#include "protocol/Cp1251.h"

#include <QListWidget>
#include <QProgressBar>

int32_t TListBoxLines::LineCount() const {
    return FList->count();
}

void TListBoxLines::DeleteFirstLine() {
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
