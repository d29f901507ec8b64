/*
 * Turns UTF-16 text into one CP1252 byte per code unit and reports the characters that a
 * document's set cannot hold. Encoding does not fail: what has no byte becomes '?' and sets a
 * flag, so the text can be refused later. Checking works on whole code points instead, collects
 * the distinct bad ones and throws an error that lists them. Both paths use the same tests for
 * line breaks, Latin-1 glyphs and extras, so they agree on what fits.
 */
#include "pdf/text_encoding.h"

#include <QStringList>

namespace pdf {
namespace {

// CP1252 0x80..0x9F; 0 marks the five positions without a character.
constexpr char16_t kWinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool isLineBreak(char32_t c) {
    return c == '\n' || c == '\r';
}

bool isLatin1Glyph(char32_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF);
}

// The CP1252 byte of one of the 27 extras, or 0.
char winAnsiExtraByte(char32_t c) {
    // The smallest extra is U+0152, so nothing below 0x100 needs the search. U+2013 sits at index
    // 22 and gives 0x80 + 22 = 0x96; no extra maps to 0, which leaves 0 free to mean "none".
    if (c < 0x100 || c > 0xFFFF)
        return 0;
    for (int i = 0; i < 32; ++i)
        if (kWinAnsiHigh[i] != 0 && kWinAnsiHigh[i] == c)
            return char(0x80 + i);
    return 0;
}

bool inSet(char32_t c, CharacterSet set) {
    // Line breaks pass in either set because they shape lines and are not printed; a tab is
    // refused.
    if (isLineBreak(c) || isLatin1Glyph(c))
        return true;
    return set == CharacterSet::WinAnsi && winAnsiExtraByte(c) != 0;
}

QString describe(char32_t c) {
    const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    // Controls have no visible form; name them by their code alone.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return code;
    return QStringLiteral("\"") + QString::fromUcs4(&c, 1) + QStringLiteral("\" (") + code +
           QStringLiteral(")");
}

QString messageFor(const QList<char32_t>& characters, const QString& place) {
    QStringList names;
    for (char32_t c : characters) names << describe(c);
    QString out = QStringLiteral("Invalid characters for the PDF fonts");
    if (!place.isEmpty())
        out += u' ' + place;
    return out + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

// A record's text as the message quotes it: a long address is cut.
QString quoted(const QString& text) {
    constexpr qsizetype kLongest = 60;
    QString shown = text.size() > kLongest ? text.left(kLongest) + QStringLiteral("...") : text;
    // Breaks become blanks so that the message stays on one line.
    shown.replace(u'\r', u' ').replace(u'\n', u' ');
    return u'"' + shown + u'"';
}

}  // namespace

// The base is initialized before m_characters, so the message is built before the list is moved
// away.
InvalidCharactersError::InvalidCharactersError(QList<char32_t> characters, const QString& place)
    : AppException(messageFor(characters, place)), m_characters(std::move(characters)) {}

InvalidCharactersError::InvalidCharactersError(QList<char32_t> characters, const QString& firstText,
                                               qsizetype more)
    : AppException(messageFor(characters, {}) + QStringLiteral(" in ") + quoted(firstText) +
                   (more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString())),
      m_characters(std::move(characters)) {}

char winAnsiByte(char16_t c) {
    if (isLatin1Glyph(c))
        return char(c);
    // Line breaks also end up as '?' here, unlike in encode(), which keeps them.
    const char b = winAnsiExtraByte(c);
    return b ? b : '?';
}

EncodedText EncodedText::encode(QString text) {
    EncodedText out;
    out.bytes.resize(text.size());
    char* dst = out.bytes.data();
    const QChar* src = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = src[i].unicode();
        if (isLineBreak(c)) {
            dst[i] = char(c);
            out.hasLineBreaks = true;
        } else if (isLatin1Glyph(c)) {
            dst[i] = char(c);
        } else if (char b = winAnsiExtraByte(c)) {
            dst[i] = b;
            out.usesWinAnsiExtras = true;
        } else {
            // Controls, surrogates and everything beyond CP1252.
            dst[i] = '?';
            // A surrogate pair gives two '?', which keeps byte i in step with unit i.
            out.hasOutsideWinAnsi = true;
        }
    }
    // Moved only now, since src points into text during the loop.
    out.text = std::move(text);
    return out;
}

QList<char32_t> invalidCharacters(QStringView text, CharacterSet set) {
    QList<char32_t> out;
    // Converting to UCS-4 joins surrogate pairs, so an emoji is reported once and not as two
    // halves.
    for (char32_t c : text.toUcs4())
        if (!inSet(c, set) && !out.contains(c))
            out.append(c);
    return out;
}

void requireCharacters(QStringView text, CharacterSet set, const QString& place) {
    QList<char32_t> bad = invalidCharacters(text, set);
    if (!bad.isEmpty())
        throw InvalidCharactersError(std::move(bad), place);
}

}  // namespace pdf
