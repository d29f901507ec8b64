#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The colours a subject may take and how the subjects page shows a stored one.
namespace subject_colors {

// The dialog's palette, in its order; "#37474F" is in it twice.
const QStringList& palette();
// A new subject's colour: the palette's tenth.
inline constexpr char kDefault[] = "#4CAF50";
// 0xAARRGGBB of a stored colour: "#" and six hex digits read as opaque red,
// green and blue; grey when the subject has none or the text is not such a colour.
quint32 displayColor(const std::optional<QString>& stored);

}  // namespace subject_colors
