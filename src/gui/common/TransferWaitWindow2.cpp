/*
 * Builds the wait window with a further bar from AddBar, kept in GlobalWaitProgressBar;
 * WaitWindow2Btn starts null.
 */
#include "gui/common/TransferWaitWindow2.h"

#include <QProgressBar>

TWaitWindow2Btn* WaitWindow2Btn = nullptr;

TWaitWindow2Btn::TWaitWindow2Btn(QWidget* owner) : TWaitWindow(owner, 121) {
    setObjectName("WaitWindow2Btn");
    GlobalWaitProgressBar = AddBar(76);
    GlobalWaitProgressBar->setObjectName("GlobalWaitProgressBar");
}
