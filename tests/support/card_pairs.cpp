#include "support/card_pairs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>

#include <cmath>

#include "components/info_card.h"
#include "components/text_views.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"

namespace card_pairs {

namespace {

const InfoCard* cardTitled(const QWidget* panel, const QString& title) {
    for (const InfoCard* card : panel->findChildren<InfoCard*>())
        if (card->isVisibleTo(panel) && card->title() == title)
            return card;
    return nullptr;
}

// The labels of a card whose words should stay whole: its title and its values.
QList<const QLabel*> wordLabels(const InfoCard* card) {
    QList<const QLabel*> out;
    for (const QLabel* l : card->findChildren<QLabel*>())
        if (l->objectName() == QLatin1String("cardTitle") ||
            l->objectName() == QLatin1String("rowValue"))
            out.append(l);
    return out;
}

int widestWord(const QLabel* label) {
    const QFontMetricsF fm(label->font());
    double widest = 0;
    for (const QString& word :
         label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    const QMargins m = label->contentsMargins();
    return int(std::ceil(widest)) + m.left() + m.right();
}

// Whether every word of the card fits were the card `width` wide: all but the texts keeps
// its width, so each text has what it has now less what the card would lose.
bool fitsAt(const InfoCard* card, int width) {
    const int lost = card->width() - width;
    for (const QLabel* l : wordLabels(card))
        if (l->width() - lost < widestWord(l))
            return false;
    return true;
}

void layOut(QWidget* panel, int width) {
    panel->resize(width, 700);
    // A picture lays out and polishes what is pending, as showing it on screen does.
    (void)panel->grab();
}

void expectInOneTheme(QWidget* panel, const QString& left, const QString& right, bool equalHeights,
                      int from, int to, const QString& picture) {
    panel->show();
    bool sawAcross = false, sawStacked = false;
    int firstAcross = -1;
    for (int width = from; width <= to; width += 2) {
        layOut(panel, width);
        const InfoCard* a = cardTitled(panel, left);
        const InfoCard* b = cardTitled(panel, right);
        ASSERT_TRUE(a && b) << left.toStdString() << ", " << right.toStdString();
        const QRect ra(a->mapTo(panel, QPoint()), a->size());
        const QRect rb(b->mapTo(panel, QPoint()), b->size());
        const std::string at = "at " + std::to_string(width);
        if (ra.top() == rb.top()) {
            if (!sawAcross)
                firstAcross = width;
            sawAcross = true;
            // A pixel of slack for the rounding of text widths.
            EXPECT_TRUE(fitsAt(a, ra.width() + 1)) << left.toStdString() << " " << at;
            EXPECT_TRUE(fitsAt(b, rb.width() + 1)) << right.toStdString() << " " << at;
            for (const InfoCard* card : {a, b})
                for (const QLabel* l : wordLabels(card)) {
                    if (const auto* value = qobject_cast<const BreakingLabel*>(l)) {
                        EXPECT_FALSE(value->isBreakingWords()) << l->text().toStdString() << at;
                    }
                }
            if (equalHeights) {
                EXPECT_EQ(ra.height(), rb.height()) << at;
                // The shorter one keeps its title and first row where the other has them.
                const auto top = [panel](const InfoCard* card, const char* name) {
                    const auto* w = card->findChild<QWidget*>(QLatin1String(name));
                    return w ? QRect(w->mapTo(panel, QPoint()), w->size()) : QRect();
                };
                EXPECT_EQ(top(a, "cardTitle").height(), top(b, "cardTitle").height()) << at;
                EXPECT_EQ(top(a, "cardTitle").top(), top(b, "cardTitle").top()) << at;
                EXPECT_EQ(top(a, "rowLabel").top(), top(b, "rowLabel").top()) << at;
            }
        } else {
            sawStacked = true;
            ASSERT_GT(rb.top(), ra.bottom()) << at;
            // Side by side they would share the width less the gap between them.
            const int gap = rb.top() - ra.bottom() - 1;
            const int column = (ra.width() - gap) / 2;
            EXPECT_FALSE(fitsAt(a, column - 1) && fitsAt(b, column - 1))
                << "stacked though both fit in " << column << " " << at;
        }
    }
    if (firstAcross > 0) {
        layOut(panel, firstAcross);
        ui::saveScreenshot(panel, picture);
    }
    EXPECT_TRUE(sawAcross) << "never side by side up to " << to;
    EXPECT_TRUE(sawStacked) << "never stacked from " << from;
}

}  // namespace

void expectSideBySideWhereTheyFit(QWidget* panel, const QString& left, const QString& right,
                                  bool equalHeights, int from, int to, const QString& picture) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        applyTestTheme(dark);
        expectInOneTheme(panel, left, right, equalHeights, from, to,
                         picture + QLatin1String(dark ? "_dark" : "_light"));
    }
    applyTestTheme(false);
}

}  // namespace card_pairs
