#include "archive/ArchiveReadCancel.h"

#include "shell/TransferWaitWindow2.h"

TArchiveReadCancel::TArchiveReadCancel(TWaitWindow2Btn* window) : TReadCancel(window) {}
