/*
 * Lists every operator text with its name, decoding each literal from UTF-8.
 */
#include "gui/common/OperatorMessages.h"

std::vector<std::pair<const char*, QString>> OperatorMessages() {
#define ZOT_LIST_MESSAGE(name, text) {#name, QString::fromUtf8(Msg::name)},
    return {ZOT_OPERATOR_MESSAGES(ZOT_LIST_MESSAGE)};
#undef ZOT_LIST_MESSAGE
}
