// Small pieces the viewers' pages share: read-only fields and multi-column lists.
#pragma once

#include <QString>
#include <initializer_list>

class QAbstractItemModel;
class QLineEdit;
class QPlainTextEdit;
class QTreeView;
class QWidget;

namespace kes::edits::ui {

QLineEdit* readOnlyLine(const QString& text, const QString& accessibleName, QWidget* parent);
QPlainTextEdit* readOnlyText(const QString& text, const QString& accessibleName, QWidget* parent);

// A list with columns: full-row single selection, no tree decoration, the given column widths
// (widened to fit their header and rows), the last column stretching.
void setupTable(QTreeView& list, QAbstractItemModel* model, const QString& accessibleName,
                std::initializer_list<int> widths);

// Data text with "\r\n" line breaks as display text.
QString displayText(const std::string& dataText);

}  // namespace kes::edits::ui
