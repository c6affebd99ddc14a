#include "app/qt_dialogs.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

TEST(DisplayText, ShowsEveryLineBreakAsOneNewline) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"FROM YOUR REPLIES,\r\nTHE MOST LIKELY DIAGNOSIS IS:",
         "FROM YOUR REPLIES,\nTHE MOST LIKELY DIAGNOSIS IS:"},
        {"a\r\n\r\nb", "a\n\nb"},
        {"a\rb", "a\nb"},
        {"a\nb", "a\nb"},
        {"no break", "no break"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayText(QString::fromLatin1(c.stored)).toStdString(), c.shown);
    }
}

} // namespace
} // namespace velm
