#pragma once
// The two-bar progress window's "Отменить" as the driver's cancel control during an archive
// read: the read cancel every progress window shares, on that window.

#include "gui/shell/ReadCancel.h"

class TWaitWindow2Btn;

class TArchiveReadCancel : public TReadCancel {
public:
    explicit TArchiveReadCancel(TWaitWindow2Btn* window);
};
