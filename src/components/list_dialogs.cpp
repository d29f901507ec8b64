/*
 * Asks the user two things from coroutines: which format to export to, and whether to go ahead
 * with a deletion. The export dialog offers two painted buttons, each closing it with a result
 * code of its own, and the waiting coroutine turns that code into a format or into no value. The
 * deletion question goes straight to ContentDialog's confirm. Nothing is exported or deleted here;
 * the caller gets the answer alone.
 */
#include "components/list_dialogs.h"

#include "components/text_views.h"
#include "fluent/accent_colors.h"
#include "fluent/content_dialog.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Clear of QDialog's own Rejected (0) and Accepted (1), so closing the dialog another way is not
// taken for a choice.
constexpr int kCsvChosen = 10;
constexpr int kPdfChosen = 11;

// A choice of the export dialog: icon, title and a line below, as one button.
class ExportChoice : public QAbstractButton {
public:
    ExportChoice(const fluent::Glyph& glyph, QColor color, const QString& title,
                 const QString& line, QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph), m_color(color), m_line(line) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(64);
        // Makes Qt repaint when the pointer enters or leaves, which the hover fill in paintEvent
        // relies on.
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override { return {360, 64}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& c = fluent::Theme::instance().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = isDown() ? c.controlPressed : underMouse() ? c.controlHover : c.control;
        p.setPen(QPen(hasFocus() ? c.accent : c.controlBorder, 1));
        p.setBrush(fill);
        // The half-pixel inset puts the 1 px outline on whole pixels instead of blurring it over
        // two.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.drawPixmap(16, (height() - 28) / 2, fluent::FluentIcon::pixmap(m_glyph, m_color, 28));
        p.drawPixmap(
            width() - 32, (height() - 16) / 2,
            fluent::FluentIcon::pixmap(Icon::ChevronRight, fluent::AccentColors::grey(), 16));
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(c.text);
        // Text starts 16 px after the icon (16 + 28 + 16) and ends 40 px before the right edge,
        // clear of the chevron, which begins at 32. In a height of 64, the title takes 12 to 32
        // and the line below it 32 to 52.
        const QRect text(60, 12, width() - 100, 20);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, this->text());
        f.setPixelSize(12);
        f.setWeight(QFont::Normal);
        p.setFont(f);
        p.setPen(c.secondaryText);
        p.drawText(text.translated(0, 20), Qt::AlignLeft | Qt::AlignVCenter, m_line);
    }

private:
    fluent::Glyph m_glyph;
    QColor m_color;
    QString m_line;
};

}  // namespace

QCoro::Task<std::optional<ExportFormat>> askExportFormat(QWidget* parent, QString title,
                                                         QString line) {
    // The dialog can be destroyed while the coroutine waits; the guarded pointer then turns null
    // and the deleteLater below is skipped.
    QPointer<fluent::ContentDialog> dialog = new fluent::ContentDialog(parent, title);
    dialog->setObjectName(QStringLiteral("exportDialog"));
    QLabel* lead = dialog->addText(line);
    fluent::setTextStyle(lead, 13);
    fluent::setTextColor(lead, fluent::AccentColors::grey());
    auto* csv = new ExportChoice(Icon::DocumentTable, fluent::AccentColors::green(),
                                 QStringLiteral("CSV File"),
                                 QStringLiteral("Spreadsheet format for data analysis"), dialog);
    csv->setObjectName(QStringLiteral("csvChoice"));
    auto* pdf = new ExportChoice(Icon::DocumentPdf, fluent::AccentColors::red(),
                                 QStringLiteral("PDF Report"),
                                 QStringLiteral("Professional formatted report"), dialog);
    pdf->setObjectName(QStringLiteral("pdfChoice"));
    dialog->contentLayout()->addWidget(csv);
    dialog->contentLayout()->addWidget(pdf);
    QDialog* asDialog = dialog.data();
    // The dialog is also the context object, so the captured plain pointer is not used after it is
    // gone.
    QObject::connect(csv, &QAbstractButton::clicked, asDialog,
                     [asDialog] { asDialog->done(kCsvChosen); });
    QObject::connect(pdf, &QAbstractButton::clicked, asDialog,
                     [asDialog] { asDialog->done(kPdfChosen); });
    dialog->addCancelButton();
    const int result = co_await dialog->run();
    if (dialog)
        dialog->deleteLater();
    if (result == kCsvChosen)
        co_return ExportFormat::Csv;
    if (result == kPdfChosen)
        co_return ExportFormat::Pdf;
    co_return std::nullopt;
}

// The strings are taken by value because a coroutine can outlive the caller's own.
QCoro::Task<bool> confirmDelete(QWidget* parent, QString title, QString text) {
    const bool yes = co_await fluent::ContentDialog::confirm(
        parent, std::move(title), std::move(text), QStringLiteral("Delete"));
    co_return yes;
}
