/*
 * Measures and paints text that may not fit its widget: cut with an ellipsis, wrapped to a number
 * of lines, broken inside words, shrunk, or set with a chosen line height. elideToLines() is the
 * shared core; ElidedLabel, and BreakingLabel when a word is too wide, both measure and paint with
 * it, so the height they ask for matches the lines they draw. The QLabel subclasses force plain
 * text, so markup is shown as typed. ParagraphView uses a QTextDocument, whose width has to be set
 * before it is measured or drawn.
 */
#include "components/text_views.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>
#include <limits>

#include "fluent/theme.h"

namespace {
// Line separators become spaces, so a piece that spans several paragraphs can be drawn as one
// line: "a", a break and "b" give "a b".
QString withoutTrailingSpace(QString s) {
    s.replace(QChar::LineSeparator, u' ');
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace()) --end;
    s.truncate(end);
    return s;
}
}  // namespace

// Keeps at most `most` UTF-16 units and adds the ellipsis on top: "abcdef" with 4 gives "abcd…". A
// `most` of zero or less leaves only the ellipsis of a text that is not empty.
QString shownText(const QString& text, qsizetype most) {
    if (text.size() <= most)
        return text;
    qsizetype end = std::max<qsizetype>(most, 0);
    // A cut between the halves of a surrogate pair would leave half a character, so the first half
    // is dropped as well.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

// Gives at most `maxLines` lines, of which only the last can be elided; an empty text or no
// allowed lines gives an empty list.
QStringList elideToLines(const QString& text, const QFont& font, int width, int maxLines) {
    if (text.isEmpty() || maxLines <= 0)
        return {};
    // A widget without room may pass zero or less; one pixel keeps the reach below positive.
    width = std::max(width, 1);
    // A drawn character takes a pixel at least, so what lies beyond this reach is
    // never shown and need not be laid out: a text from the network may be megabytes.
    const qsizetype reach = qsizetype(maxLines) * width + 1;
    // Three lines of 200 pixels give 601 characters; the extra one shows that the text goes on.
    // The product is taken as qsizetype because BreakingLabel passes a line count that would
    // overflow an int.
    QString flat = text.left(reach);
    // QTextLayout breaks at this separator and not at a newline. The pair goes first, or it would
    // turn into two breaks with a blank line between.
    flat.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    flat.replace(u'\n', QChar::LineSeparator);
    flat.replace(u'\r', QChar::LineSeparator);

    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<std::pair<int, int>> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how many characters the line takes, so it must be set before the
        // length is read or the next line is created.
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    QStringList lines;
    // With three lines allowed, two laid out lines are returned as they are, three are returned
    // uncut, and of five the first two are kept while the rest goes into the elided third.
    const qsizetype whole = std::min<qsizetype>(spans.size(), maxLines - 1);
    for (qsizetype i = 0; i < whole; ++i)
        lines.append(withoutTrailingSpace(flat.mid(spans[i].first, spans[i].second)));
    if (spans.size() <= maxLines - 1)
        return lines;
    if (spans.size() == maxLines) {
        lines.append(withoutTrailingSpace(flat.mid(spans.last().first, spans.last().second)));
        return lines;
    }
    // Everything from the last shown line on, cut to one line.
    const QString rest = withoutTrailingSpace(flat.mid(spans[maxLines - 1].first));
    // Breaks in the rest are spaces by now, so text from later paragraphs can fill the line up to
    // the ellipsis.
    lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
    return lines;
}

QStringList wrapToLines(const QString& text, const QFont& font, int width) {
    // Most texts fit on one line: that is told without laying them out.
    if (!text.contains(u'\n') && !text.contains(u'\r') &&
        QFontMetrics(font).horizontalAdvance(text) <= width)
        return {text};
    // No line holds less than a character, so the text never needs more lines than it has.
    return elideToLines(text, font, width,
                        int(std::min<qsizetype>(text.size() + 1, std::numeric_limits<int>::max())));
}

ElidedLabel::ElidedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), m_text(text), m_maxLines(maxLines) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag layouts do not ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedLabel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

// Colour does not change the size, so a repaint is enough. An invalid colour brings back the
// palette's own.
void ElidedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

QStringList ElidedLabel::displayedLines() const {
    return elideToLines(m_text, font(), width(), m_maxLines);
}

int ElidedLabel::heightForWidth(int width) const {
    const int lines = int(elideToLines(m_text, font(), width, m_maxLines).size());
    // An empty text still takes the height of one line.
    return std::max(lines, 1) * QFontMetrics(font()).lineSpacing();
}

QSize ElidedLabel::sizeHint() const {
    // Serves as both a pixel limit and a character limit, so a very long text is not measured in
    // full.
    constexpr int kWidest = 400;
    const int width =
        std::min(QFontMetrics(font()).horizontalAdvance(m_text.left(kWidest)) + 1, kWidest);
    return {width, heightForWidth(width)};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics fm(font());
    return {fm.averageCharWidth() * 4, fm.lineSpacing()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    // drawText() places the baseline at the point, so the first line starts one ascent down.
    int y = fm.ascent();
    for (const QString& line : displayedLines()) {
        p.drawText(QPoint(0, y), line);
        y += fm.lineSpacing();
    }
}

void ElidedLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(e);
}

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QString ElidingLabel::displayedText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

// Room for one letter and the ellipsis; QLabel's own width would keep a layout from making the
// label narrower than its text.
QSize ElidingLabel::minimumSizeHint() const {
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return {fm.horizontalAdvance(QStringLiteral("W…")) + m.left() + m.right(),
            QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn here because QLabel would paint the whole text; text() stays uncut for the tooltip.
    style()->drawItemText(&p, contentsRect(),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), displayedText(), foregroundRole());
}

bool ElidingLabel::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        // The whole text, only while it is cut; a tooltip of its own still shows.
        if (!toolTip().isEmpty())
            return QLabel::event(e);
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

// Remembers heights by width, as layouts may ask for the same ones repeatedly. A change in the
// text, font or another part of Look empties the list.
int WrappedLabel::heightForWidth(int width) const {
    Look look{text(), font(), contentsMargins(), margin(), indent(), alignment(), wordWrap()};
    if (!(look == m_look)) {
        m_look = std::move(look);
        m_heights.clear();
    }
    for (const auto& [w, h] : m_heights)
        if (w == width)
            return h;
    const int height = QLabel::heightForWidth(width);
    // The oldest entry makes room, so at most eight widths are kept.
    if (m_heights.size() >= 8)
        m_heights.removeFirst();
    m_heights.append({width, height});
    return height;
}

BreakingLabel::BreakingLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
}

bool BreakingLabel::breaksAt(int textWidth) const {
    // QLabel's least width with word wrap is that of its widest word.
    const QMargins m = contentsMargins();
    // Asks QLabel directly, as this class caps its own minimum. With 130 pixels, margins of 5 on
    // both sides and a text width of 100, the widest word needs 120 and must be broken.
    return QLabel::minimumSizeHint().width() - m.left() - m.right() > textWidth;
}

QStringList BreakingLabel::linesAt(int textWidth) const {
    // In effect no line limit; half the maximum leaves elideToLines() room for its arithmetic.
    return elideToLines(text(), font(), textWidth, std::numeric_limits<int>::max() / 2);
}

// Caps the width at about six characters, so a long word cannot hold the layout open; breaksAt()
// then notices that the word does not fit.
QSize BreakingLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    const int least = fontMetrics().averageCharWidth() * 6 + m.left() + m.right();
    QSize s = QLabel::minimumSizeHint();
    s.setWidth(std::min(s.width(), least));
    return s;
}

// Must choose between QLabel and linesAt() as paintEvent() does, or the height would not match
// what is drawn.
int BreakingLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const int textWidth = width - m.left() - m.right();
    if (!breaksAt(textWidth))
        return QLabel::heightForWidth(width);
    return int(linesAt(textWidth).size()) * fontMetrics().lineSpacing() + m.top() + m.bottom();
}

void BreakingLabel::paintEvent(QPaintEvent* e) {
    if (!isBreakingWords()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    // QLabel's paintEvent() is skipped on this path, so the frame has to be drawn here.
    drawFrame(&p);
    const QRect room = contentsRect();
    const QFontMetrics fm = fontMetrics();
    int y = room.top();
    for (const QString& line : linesAt(room.width())) {
        style()->drawItemText(&p, QRect(room.left(), y, room.width(), fm.lineSpacing()),
                              int(QStyle::visualAlignment(layoutDirection(), alignment())),
                              palette(), isEnabled(), line, foregroundRole());
        y += fm.lineSpacing();
    }
}

FittingLabel::FittingLabel(int smallest, QWidget* parent) : QLabel(parent), m_smallest(smallest) {
    setTextFormat(Qt::PlainText);
}

QFont FittingLabel::sized(int pixelSize) const {
    QFont f = font();
    f.setPixelSize(pixelSize);
    return f;
}

// Goes down a pixel at a time until the text fits or the smallest size is reached. A font set in
// points reports -1 here, so it starts at the smallest.
int FittingLabel::displayedPixelSize() const {
    const int room = contentsRect().width();
    int size = std::max(font().pixelSize(), m_smallest);
    while (size > m_smallest && QFontMetrics(sized(size)).horizontalAdvance(text()) > room) --size;
    return size;
}

QSize FittingLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return {QFontMetrics(sized(m_smallest)).horizontalAdvance(text()) + m.left() + m.right(),
            QLabel::minimumSizeHint().height()};
}

void FittingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont f = sized(displayedPixelSize());
    p.setFont(f);
    // Cuts only a text that is too wide even at the smallest size.
    const QString shown =
        QFontMetrics(f).elidedText(text(), Qt::ElideRight, contentsRect().width());
    style()->drawItemText(&p, contentsRect(),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
}

// Applies to the blocks present now, and merging leaves their other formatting alone. 100 is the
// natural height, 150 half as much again.
void setLineHeight(QTextDocument* document, int percent) {
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
}

ParagraphView::ParagraphView(const QString& text, int lineHeightPercent, QWidget* parent)
    : QWidget(parent), m_lineHeight(lineHeightPercent) {
    m_document.setUndoRedoEnabled(false);
    m_document.setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Comes last, as it lays out the document with the settings made above.
    setText(text);
}

void ParagraphView::setText(const QString& text) {
    m_text = text;
    relayout();
}

void ParagraphView::relayout() {
    m_document.setDefaultFont(font());
    // Replaces the blocks along with their format, so the line height has to be set after it.
    m_document.setPlainText(m_text);
    setLineHeight(&m_document, m_lineHeight);
    updateGeometry();
    update();
}

void ParagraphView::setColor(const QColor& color) {
    m_color = color;
    update();
}

// Changes the width of the shared document although it is const, so painting must set its own
// again. Rounding up keeps the last line whole: 53.2 gives 54.
int ParagraphView::heightForWidth(int width) const {
    m_document.setTextWidth(width);
    return int(std::ceil(m_document.size().height()));
}

QSize ParagraphView::sizeHint() const {
    return {400, heightForWidth(400)};
}

QSize ParagraphView::minimumSizeHint() const {
    return {100, QFontMetrics(font()).lineSpacing()};
}

void ParagraphView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_document.setTextWidth(width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document draws with the Text role, while a widget's text uses WindowText, so the colour
    // is carried over in a copy of the palette.
    context.palette.setColor(QPalette::Text,
                             m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    m_document.documentLayout()->draw(&p, context);
}

void ParagraphView::resizeEvent(QResizeEvent*) {
    m_document.setTextWidth(width());
}

void ParagraphView::changeEvent(QEvent* e) {
    // The document holds its own copy of the font, so a new one must be passed on by a full
    // relayout.
    if (e->type() == QEvent::FontChange)
        relayout();
    QWidget::changeEvent(e);
}
