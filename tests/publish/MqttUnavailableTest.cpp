// A build without an MQTT client library (the Windows build) makes no link and says why.

#include "publish/MqttLink.h"

#include <gtest/gtest.h>

namespace {

TEST(MqttUnavailable, MakingALinkSaysSo) {
    try {
        MakeMqttLink(TMqttOptions());
        FAIL() << "a link was made";
    } catch (const EMqttUnavailable& e) {
        EXPECT_STREQ(e.what(), "MQTT publishing is not available in this build");
    }
}

} // namespace
