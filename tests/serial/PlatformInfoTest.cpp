// The platform record and its description, the same on every platform.
#include "platform/PreDefault.h"

#include <gtest/gtest.h>

namespace {

// A version record, the platform kind expected from it and the full description text.
struct DescriptionCase {
    TOSVersionInfo version;
    uint8_t kind;
    const char* description;
};

TEST(PreDefault, PlatformKindAndDescription) {
    // The fourth version field 0, 1 or 2 gives kind 1, 2 or 3, and any other value gives 0. The
    // description joins the system name, two spaces, version and build, adding ": " and the text
    // only when it is non-empty, cut at its first NUL byte.
    const DescriptionCase cases[] = {
        {{5, 1, 2600, 2, "Service Pack 2"},
         3,
         "Microsoft(R) Windows NT  Version 5.1 Build 2600: Service Pack 2"},
        {{4, 10, 2222, 1, ""}, 2, "Microsoft(R) Windows95  Version 4.10 Build 2222"},
        {{3, 11, 0, 0, ""}, 1, "Microsoft(R) Windows  Version 3.11 Build 0"},
        {{6, 0, 1, 3, "x"}, 0, "Unknown system  Version 6.0 Build 1: x"},
        {{1, 2, 3, 2, std::string("SP\0junk", 7)},
         3,
         "Microsoft(R) Windows NT  Version 1.2 Build 3: SP"},
    };
    for (const DescriptionCase& c : cases) {
        TPlatformInfo info(c.version);
        EXPECT_EQ(info.PlatformKind, c.kind) << c.description;
        EXPECT_EQ(info.Description, c.description);
    }
}

} // namespace
