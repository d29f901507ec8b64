#pragma once

#include <QColor>
#include <QList>

#include <cstdint>
#include <optional>

// A fixed palette that gives each parent a stable colour.
struct ParentColors {
    static const QList<QColor>& colors();
    // The colour of `id` modulo 20 (negative ids too), or of `fallback` when there is no id.
    static QColor getColorForParent(std::optional<std::int64_t> id, std::int64_t fallback);
};
