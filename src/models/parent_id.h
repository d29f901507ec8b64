#pragma once

#include <QString>

// A parent's id as the pages, details and exports show it: "P-" and the row id
// padded with zeros to at least four digits ("P-0007", "P-12345").
QString parentIdText(qint64 id);
