// The details card and its rows keep their fixed colours and column in either theme.
#include "support/test_env.h"

#include <QLabel>

#include "components/info_card.h"
#include "fluent/fluent_icon.h"
#include "fluent/theme.h"
#include "utilities/custom_theme.h"

namespace {

// Builds cards and rows on their own under a light and a dark theme, and checks which of their
// colours follow the theme and which stay put. The theme and the accent outlive any one card, so
// the fixture applies a theme before each test and puts the light one back after it. Labels are
// found by object name and read through their palette, so renaming one in the card breaks these
// tests.
QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

class InfoCardTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), GetParam()));
    }
    void TearDown() override {
        fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    }
};

TEST_P(InfoCardTest, TitleAndLabelsKeepTheirColoursWhateverTheThemeOrAccent) {
    // This accent differs from the 0xFF0078D4 expected below, so a title that took its colour from
    // the accent would fail.
    setPrimaryColor(QColor::fromRgba(0xFFE81123));
    InfoCard card(QStringLiteral("Fee Information"), Icon::Money);
    EXPECT_EQ(textColour(card.findChild<QLabel*>(QStringLiteral("cardTitle"))).rgba(), 0xFF0078D4u);
    auto* icon = card.findChild<fluent::IconView*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sizeHint(), QSize(16, 16));

    auto* plain = new CompactRow(QStringLiteral("Monthly Fee"), QStringLiteral("1500.00"));
    auto* narrow = new CompactRow(QStringLiteral("Registration Remarks"), QStringLiteral("Waived"),
                                  CompactRow::kNarrowLabelWidth, CompactRow::Style::Remarks);
    card.addRow(plain);
    card.addRow(narrow);
    EXPECT_EQ(card.rows(), (QList<QWidget*>{plain, narrow}));
    auto* label = plain->findChild<QLabel*>(QStringLiteral("rowLabel"));
    EXPECT_EQ(textColour(label).rgba(), 0xFF979593u);
    // A row made without a width gets 100; the one given kNarrowLabelWidth gets 80.
    EXPECT_EQ(label->width(), 100);
    EXPECT_TRUE(label->wordWrap());
    // The value follows the applied theme, while the title and label are held to fixed numbers.
    EXPECT_EQ(textColour(plain->findChild<QLabel*>(QStringLiteral("rowValue"))),
              fluent::Theme::instance().colors().text);
    EXPECT_EQ(narrow->findChild<QLabel*>(QStringLiteral("rowLabel"))->width(), 80);
    // Values are shown as typed, never as markup.
    EXPECT_EQ(plain->findChild<QLabel*>(QStringLiteral("rowValue"))->textFormat(), Qt::PlainText);
    setPrimaryColor(QColor::fromRgba(0xFF464EB8));
}

TEST_P(InfoCardTest, ACardWithoutRowsShowsItsTitleLineAlone) {
    InfoCard card(QStringLiteral("Guardian Information"), Icon::Person);
    EXPECT_TRUE(card.rows().isEmpty());
    EXPECT_EQ(card.title(), QStringLiteral("Guardian Information"));
    card.show();
    // Measured with the card already shown, so the added row alone accounts for the growth.
    const int empty = card.sizeHint().height();
    card.addRow(new CompactRow(QStringLiteral("Phone"), QStringLiteral("0300")));
    QCoreApplication::processEvents();  // a row added to a shown card shows from the event loop
    EXPECT_GT(card.sizeHint().height(), empty);
}

INSTANTIATE_TEST_SUITE_P(Themes, InfoCardTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
