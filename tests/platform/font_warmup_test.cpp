// The fonts read on a helper thread while the app starts: Qt's font database is left alone until a
// QGuiApplication exists, and text laid out on the main thread while the helper fills the database
// gets the same font as without it.
#include "platform/font_warmup.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace wisp::platform {
namespace {

// Qt stops the process when its font database is used with no QGuiApplication: a helper that
// filled it anyway would end this test.
TEST(FontWarmup, LeftBeforeTheApplicationIsBuiltItLeavesQtsFontsAlone) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    auto dropped = std::make_unique<FontWarmup>();
    dropped.reset(); // gone without a wait
    FontWarmup waited;
    waited.wait();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(FontWarmup, TextLaidOutMeanwhileGetsItsFont) {
    static int argc = 1;
    static char name[] = "font_warmup_test";
    static char* argv[] = {name, nullptr};
    FontWarmup fonts;
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    fonts.application_built();

    // At once, as the first text field does: the helper may be filling the database right now.
    const QFont font = QGuiApplication::font();
    QTextLayout layout(QStringLiteral("What did you just do?"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QString family = QFontInfo(font).family();
    const int height = QFontMetrics(font).height();
    fonts.wait();

    EXPECT_FALSE(family.isEmpty());
    EXPECT_GT(height, 0);
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    // The same answer once the helper is done.
    EXPECT_EQ(QFontInfo(font).family(), family);
}

} // namespace
} // namespace wisp::platform
