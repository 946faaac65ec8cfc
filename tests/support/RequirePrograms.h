// Skips the calling test when one of the programs it runs is not on $PATH, or fails it
// under CI=true: TESSUL_REQUIRE_PROGRAMS("Xvfb", "xdotool").
#pragma once

#include "Programs.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Looks the names up in the order given and ends the test at the first one missing. It is a macro
// because FAIL and GTEST_SKIP work by returning from the function they stand in, so it belongs
// directly in a test body or another function returning void. The do/while wrapper makes it one
// statement, usable after an unbraced if.
#define TESSUL_REQUIRE_PROGRAMS(...)                                                               \
    do {                                                                                           \
        for (const char* required : {__VA_ARGS__}) {                                               \
            if (!::tessul::test::onPath(required)) {                                               \
                if (::tessul::test::requireServers()) {                                            \
                    FAIL() << required << " is not installed";                                     \
                }                                                                                  \
                GTEST_SKIP() << required << " is not installed";                                   \
            }                                                                                      \
        }                                                                                          \
    } while (false)
