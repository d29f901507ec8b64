#pragma once
// Precompiled for the core: the Qt Core headers that nearly every file pulls in.
#include <QByteArray>
#include <QCoroFuture>
#include <QCoroTask>
#include <QDateTime>
#include <QDebug>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
