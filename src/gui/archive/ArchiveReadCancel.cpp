/*
 * The constructor only passes the two-bar window on to the shared read cancel.
 */
#include "gui/archive/ArchiveReadCancel.h"

#include "gui/common/TransferWaitWindow2.h"

TArchiveReadCancel::TArchiveReadCancel(TWaitWindow2Btn* window) : TReadCancel(window) {}
