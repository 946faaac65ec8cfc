#include "ui/controls/HexColor.h"

#include <gtest/gtest.h>

#include <string>

namespace tessul {
namespace {

struct HexCase {
    const char* text;
    unsigned rgb;
};

constexpr unsigned grey = fallbackColorRGB;

const HexCase hexCases[] = {
    {"", grey},
    {"###", grey},
    {"FF3B30", 0xFF3B30},
    {"ff3b30", 0xFF3B30},
    {"#FF3B30", 0xFF3B30},
    {"##FF3B30#", 0xFF3B30},
    {"0xFF0000", grey}, // no 0x prefix
    {" FF0000", grey},  // no spaces
    {"FF0000 ", grey},
    {"FF#0000", grey}, // an inner '#' stays and fails
    {"+FF0000", 0xFF0000},
    {"+", grey}, // a sign with no digits
    {"-", grey},
    {"-0", 0x000000}, // a minus only before zero
    {"-1", grey},
    {"+-0", grey},                            // one sign at most
    {"FFF", 0x000FFF},                        // three digits are not expanded
    {"80FF0000", 0xFF0000},                   // no alpha channel: bits above 23 are ignored
    {"FFFFFFFFFFFFFFFF", 0xFFFFFF},           // 64 bits still fit
    {"10000000000000000", grey},              // 65 bits do not
    {"00000000000000000000FF0000", 0xFF0000}, // leading zeros do not count
    {"GG0000", grey},
};

TEST(HexColorTest, ReadsRgbFromTheLastSixDigitsOrGivesTheGrey) {
    for (const HexCase& c : hexCases) {
        const QColor color = colorFromHex(std::string(c.text));
        SCOPED_TRACE(c.text);
        EXPECT_EQ(color.red(), static_cast<int>((c.rgb >> 16) & 0xFF));
        EXPECT_EQ(color.green(), static_cast<int>((c.rgb >> 8) & 0xFF));
        EXPECT_EQ(color.blue(), static_cast<int>(c.rgb & 0xFF));
        EXPECT_EQ(color.alpha(), 255);
        EXPECT_EQ(colorFromHex(QString::fromUtf8(c.text)), color);
    }
}

} // namespace
} // namespace tessul
