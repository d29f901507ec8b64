// Two controls of a form side by side while each column has its least width, one above the
// other below that, each at the height it needs.
#include <gtest/gtest.h>

#include "components/two_column_layout.h"

#include <QWidget>

#include <algorithm>

namespace {

struct Case {
    const char* what;
    int width;
    int leastA, leastB;  // the controls' own minimum widths
    bool hideB;
    bool sideBySide;
    QRect a, b;
    int height;  // the layout's height for the width
};

TEST(TwoColumnLayoutTest, SharesTheWidthOrStacksByTheColumnsLeastWidth) {
    const Case cases[] = {
        {"wide enough", 400, 0, 0, false, true, {0, 0, 192, 30}, {208, 0, 192, 50}, 50},
        {"exactly the least column",
         336,
         0,
         0,
         false,
         true,
         {0, 0, 160, 30},
         {176, 0, 160, 50},
         50},
        {"one short of it", 335, 0, 0, false, false, {0, 0, 335, 30}, {0, 46, 335, 50}, 96},
        {"a control needs more than the column",
         400,
         0,
         200,
         false,
         false,
         {0, 0, 400, 30},
         {0, 46, 400, 50},
         96},
        {"the other one hidden", 400, 0, 0, true, false, {0, 0, 400, 30}, {}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget host;
        auto* row = new TwoColumnLayout(160, &host);
        row->setSpacing(16);
        auto* a = new QWidget(&host);
        auto* b = new QWidget(&host);
        a->setMinimumSize(c.leastA, 30);
        a->setMaximumHeight(30);
        b->setMinimumSize(c.leastB, 50);
        b->setMaximumHeight(50);
        row->addWidget(a);
        row->addWidget(b);
        host.show();
        if (c.hideB)
            b->hide();
        EXPECT_EQ(row->isSideBySide(c.width), c.sideBySide);
        EXPECT_EQ(row->heightForWidth(c.width), c.height);
        row->setGeometry(QRect(0, 0, c.width, c.height));
        EXPECT_EQ(a->geometry(), c.a);
        if (!c.hideB) {
            EXPECT_EQ(b->geometry(), c.b);
        }
        // Its least width is that of the widest control: it stacks rather than widen a panel.
        EXPECT_EQ(row->minimumSize().width(), std::max(c.leastA, c.hideB ? 0 : c.leastB));
    }
}

TEST(TwoColumnLayoutTest, AlignedControlsKeepTheirWidthAndStandInTheMiddleOfATallerSpace) {
    QWidget host;
    auto* row = new TwoColumnLayout(0, &host);
    row->setSpacing(8);
    auto* first = new QWidget(&host);
    first->setFixedSize(140, 32);
    auto* second = new QWidget(&host);
    second->setMinimumSize(100, 32);
    second->setMaximumHeight(32);
    row->addWidget(first);
    row->addWidget(second);
    row->setAlignment(second, Qt::AlignLeft);
    host.show();

    // Too narrow for two columns of 140: one above the other, the pair in the middle of 80.
    row->setGeometry(QRect(0, 0, 240, 80));
    EXPECT_FALSE(row->isSideBySide(240));
    EXPECT_EQ(first->geometry(), QRect(0, 4, 140, 32));
    EXPECT_EQ(second->geometry(), QRect(0, 44, 100, 32));

    // Side by side, the second at the start of its column.
    row->setGeometry(QRect(0, 0, 300, 80));
    EXPECT_TRUE(row->isSideBySide(300));
    EXPECT_EQ(first->geometry(), QRect(0, 24, 140, 32));
    EXPECT_EQ(second->geometry(), QRect(154, 24, 100, 32));
}

}  // namespace
