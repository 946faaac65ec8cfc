#include "app/SystemLog.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace tessul {
namespace {

// What one write puts on standard error.
std::string written(const std::string& line) {
    char path[] = "/tmp/tessul-log-XXXXXX";
    const int file = mkstemp(path);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    SystemLog::write(line);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::string out = test::contents(path);
    std::remove(path);
    return out;
}

TEST(SystemLogTest, ALongLineIsCutAtACharacterAndAShortOneIsWrittenWhole) {
    EXPECT_EQ(written("board=Deep"), "tessul: board=Deep\n");
    // Two-byte characters, so that the cut falls inside one unless it backs off.
    const std::string name = "board=" + std::string(5'000'000 / 2, 'x') + "é";
    std::string many;
    for (int i = 0; i < 1000; ++i) {
        many += "é";
    }
    for (const std::string& line : {name, "board=" + many}) {
        const std::string out = written(line);
        EXPECT_LE(out.size(), std::string("tessul: \n").size() + SystemLog::maxLineBytes);
        EXPECT_TRUE(out.ends_with("…\n"));
        EXPECT_EQ(out.substr(0, 14), "tessul: board=");
        // Every character whole: no lone continuation byte before the ellipsis.
        const std::string body = out.substr(0, out.size() - std::string("…\n").size());
        EXPECT_TRUE(body.ends_with("x") || body.ends_with("é")) << body.substr(body.size() - 4);
    }
}

} // namespace
} // namespace tessul
