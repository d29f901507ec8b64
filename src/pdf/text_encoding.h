#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace pdf {

// The characters a document accepts. The base-14 fonts are written in WinAnsi
// (CP1252) bytes; the people reports restrict themselves to its Latin-1 part.
enum class CharacterSet : quint8 {
    Latin1,   // U+0020..U+007E and U+00A0..U+00FF
    WinAnsi,  // Latin-1 plus the 27 CP1252 characters at 0x80..0x9F (€, ‘, ’, –, …)
};

// Raised while a document is laid out, before any byte is written, when a text
// holds a character outside the document's set. `place` says where, when the
// builder knows ("in the school name").
class InvalidCharactersError : public AppException {
public:
    explicit InvalidCharactersError(QList<char32_t> characters, const QString& place = {});
    // Characters met in texts of the document: named with the first text that holds one
    // and the number of further texts that do.
    InvalidCharactersError(QList<char32_t> characters, const QString& firstText, qsizetype more);
    // The distinct offending code points, in order of first appearance.
    const QList<char32_t>& characters() const { return m_characters; }

private:
    QList<char32_t> m_characters;
};

// A text turned into WinAnsi bytes once, when a block is built: one byte per
// UTF-16 unit, so byte i is character i. Line breaks ("\n", "\r", "\r\n") stay
// as '\n' and '\r'. Characters that CP1252 cannot hold become '?' and are
// remembered, so laying out can refuse them for either set.
struct EncodedText {
    QString text;
    QByteArray bytes;
    bool hasOutsideWinAnsi = false;  // any character CP1252 has no glyph for
    bool usesWinAnsiExtras = false;  // any of the 27 characters at 0x80..0x9F
    bool hasLineBreaks = false;

    static EncodedText encode(QString text);
    // Whether every character is in the set.
    bool fits(CharacterSet set) const {
        return !hasOutsideWinAnsi && (set == CharacterSet::WinAnsi || !usesWinAnsiExtras);
    }
};

// The CP1252 byte of a character of the WinAnsi set; '?' for any other.
char winAnsiByte(char16_t c);

// The code points of `text` outside `set`, distinct, in order of appearance.
QList<char32_t> invalidCharacters(QStringView text, CharacterSet set);

// Throws InvalidCharactersError naming `place` when `text` holds a character
// outside `set`; a builder checks a text this way where its place is known.
void requireCharacters(QStringView text, CharacterSet set, const QString& place);

}  // namespace pdf
