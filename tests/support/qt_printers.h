#pragma once

// Readable gtest output for Qt and project value types.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <ostream>

class SqlValue;

void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QStringList& l, std::ostream* os);
void PrintTo(const QByteArray& b, std::ostream* os);
void PrintTo(const QUrl& u, std::ostream* os);
void PrintTo(const SqlValue& v, std::ostream* os);
