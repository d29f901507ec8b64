#pragma once

#include <QStringView>

// The order of class names: runs of ASCII digits compare by their value ("2" before "10",
// "Grade 2" before "Grade 10"), everything else by UTF-16 code unit. Names that this leaves
// equal ("2" and "02") are then told apart by their text, so two different names never
// compare equal. Every sort of class names uses it, in SQL through the collation below.
namespace natural_order {

// Negative, zero or positive, as a is before, the same as or after b.
int compare(QStringView a, QStringView b) noexcept;

inline bool less(QStringView a, QStringView b) noexcept {
    return compare(a, b) < 0;
}

// The collation's name in SQL ("ORDER BY class_name COLLATE NATURAL_ORDER"). It is registered on
// every connection and named only in queries, never in the schema, so the file reads the same
// in any other SQLite program.
inline constexpr char kCollation[] = "NATURAL_ORDER";

}  // namespace natural_order
