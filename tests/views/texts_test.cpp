// The views' texts: read as written until a translation is installed, then through it, under the
// context of their table.
#include "common/text.h"
#include "views/composer/link_row.h"
#include "views/composer/texts.h"
#include "views/main/texts.h"
#include "views/quick_bar.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace wisp::views {
namespace {

// Answers every lookup with "<context>|<source>", so a test sees which context a text was read under.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        return QString::fromUtf8(context) + u'|' + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }
};

TEST(ViewTexts, ReadAsWrittenWithoutATranslation) {
    EXPECT_EQ(ui_text(composer_texts::kCommitMenu), QStringLiteral("Commit type and domain"));
    EXPECT_EQ(ui_text(main_texts::kExportItem), QStringLiteral("Export…"));
    EXPECT_EQ(QuickBarView::connection_text(false, 3), QStringLiteral("Offline, 3 waiting"));
    EXPECT_EQ(QuickBarView::connection_text(true, 0), std::nullopt);
    // A value that looks like a placeholder is inserted as it stands.
    client::RecognisedLink link{QStringLiteral("https://example.com/%2"),
                                QStringLiteral("example.com/%2"),
                                client::LinkKind::Link,
                                {}};
    EXPECT_EQ(LinkRow::linked_text(link), QStringLiteral("Linked example.com/%2"));
}

TEST(ViewTexts, ReadThroughAnInstalledTranslationUnderTheirScreensContext) {
    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const auto quick = QuickBarView::connection_text(true, 2);
    client::RecognisedLink pull{QStringLiteral("https://github.com/octo/app/pull/12"),
                                QStringLiteral("octo/app#12"),
                                client::LinkKind::Pull,
                                {}};
    const QString linked = LinkRow::linked_text(pull);
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(quick, QStringLiteral("QuickBar|2 waiting"));
    EXPECT_EQ(linked, QStringLiteral("Composer|Linked pull request octo/app#12"));
}

} // namespace
} // namespace wisp::views
