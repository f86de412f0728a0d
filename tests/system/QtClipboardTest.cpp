#include "system/QtClipboard.h"

#include <gtest/gtest.h>

// Qt on Windows maps this MIME form to the clipboard format registered under the name itself, which
// is how the scenario editor finds our blocks.
TEST(QtClipboard, FormatsTravelUnderTheWindowsMimeName)
{
    const QString name = QStringLiteral("QuillmereEditor Cell");
    const QString mime = QStringLiteral("application/x-qt-windows-mime;value=\"QuillmereEditor Cell\"");
    EXPECT_EQ(TQtClipboard::MimeType(name), mime);
    EXPECT_EQ(TQtClipboard::FormatName(mime), name);
    EXPECT_EQ(TQtClipboard::FormatName(QStringLiteral("text/plain")), QStringLiteral("text/plain"));
}
