#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

enum class ExportFormat { Csv, Pdf };

// The export dialog: its title, one line saying what is exported, the choices
// "CSV File" and "PDF Report" and "Cancel". None when cancelled or dismissed.
QCoro::Task<std::optional<ExportFormat>> askExportFormat(QWidget* parent, QString title,
                                                         QString line);

// A delete question with "Cancel" and a filled "Delete"; Escape answers no.
QCoro::Task<bool> confirmDelete(QWidget* parent, QString title, QString text);
