#pragma once
// The two-bar progress window shown while the archive records are read.

#include "gui/common/ZOTWaitWindow.h"

class TWaitWindow2Btn : public TWaitWindow {
    Q_OBJECT
public:
    explicit TWaitWindow2Btn(QWidget* owner);

    QProgressBar* GlobalWaitProgressBar;
};

extern TWaitWindow2Btn* WaitWindow2Btn;
