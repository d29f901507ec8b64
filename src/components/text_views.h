#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

class QFont;

// The text broken into lines of at most `width` pixels, at most `maxLines` of them; when
// the text does not fit, the last line ends with an ellipsis.
QStringList elideToLines(const QString& text, const QFont& font, int width, int maxLines);
// The whole text broken into lines of at most `width` pixels, at a blank where one is and
// inside a word only when the word alone is wider.
QStringList wrapToLines(const QString& text, const QFont& font, int width);

// A stored text as a panel lays it out: whole up to `most` characters, else its first `most`
// and "…". A text written by an older program may be megabytes, and a label lays out all it
// holds; cut to the longest text a form takes, it costs no more than that, and the clerk
// sees it is cut. The whole text stays in the record and in its form's box.
QString shownText(const QString& text, qsizetype most);

// Plain text wrapped to at most a number of lines and cut with an ellipsis, which QLabel
// cannot do beyond one line.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, int maxLines = 2, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    // The lines as drawn at the current width.
    QStringList displayedLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    QString m_text;
    int m_maxLines;
    QColor m_color;
};

// A one-line plain-text label that cuts its text with "…" at the width it is given, the
// whole text in its tooltip while cut. Its text never asks for width (the minimum is a few
// characters), so a long text cannot widen its window. text() is the whole text.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(const QString& text = {}, QWidget* parent = nullptr);
    // The text as drawn at the current width.
    QString displayedText() const;
    bool isElided() const { return displayedText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
};

// A word-wrapped plain-text label whose least width is a few characters: a word wider than
// the label (a long email address) breaks anywhere instead of widening the panel it is in.
// While every word fits it is a plain QLabel, its text selectable as set.
class BreakingLabel : public QLabel {
    Q_OBJECT
public:
    explicit BreakingLabel(const QString& text = {}, QWidget* parent = nullptr);
    // Whether a word is broken at the current width.
    bool isBreakingWords() const { return breaksAt(contentsRect().width()); }

    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool breaksAt(int textWidth) const;
    QStringList linesAt(int textWidth) const;
};

// A word-wrapped plain-text label that keeps its heights for the widths it was asked
// about: the hidden faces of a stacked layout (an empty or error view) are measured again,
// at several widths, at every relayout of the page around them, and laying out the text is
// most of that.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(QWidget* parent = nullptr);
    int heightForWidth(int width) const override;

private:
    // What the heights depend on besides the width.
    struct Look {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        bool wordWrap = false;
        bool operator==(const Look& o) const {
            return text == o.text && font == o.font && margins == o.margins && margin == o.margin &&
                   indent == o.indent && alignment == o.alignment && wordWrap == o.wordWrap;
        }
    };
    mutable Look m_look;
    mutable QList<std::pair<int, int>> m_heights;  // width, height; the latest last
};

// A one-line label for a figure that must be read whole: drawn at its font's pixel size, or
// smaller down to `smallest`, whatever fits the width it is given. It asks only for the
// width the text needs at the smallest size.
class FittingLabel : public QLabel {
    Q_OBJECT
public:
    explicit FittingLabel(int smallest, QWidget* parent = nullptr);
    // The pixel size the text is drawn at, at the current width.
    int displayedPixelSize() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont sized(int pixelSize) const;
    int m_smallest;
};

// Sets the line height of every block to `percent` of the single line height.
void setLineHeight(QTextDocument* document, int percent);

// A plain-text paragraph with a proportional line height, as tall as its text needs at
// its width.
class ParagraphView : public QWidget {
    Q_OBJECT
public:
    ParagraphView(const QString& text, int lineHeightPercent, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    const QTextDocument& document() const { return m_document; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    void relayout();

    QString m_text;
    int m_lineHeight;
    QColor m_color;
    // Laid out again for each width asked about, so it is mutable.
    mutable QTextDocument m_document;
};
