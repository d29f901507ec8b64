#pragma once
// Precompiled for the UI layer.
#include "pch_core.h"
#include <QApplication>
#include <QBoxLayout>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
