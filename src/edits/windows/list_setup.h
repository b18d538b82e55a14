// Small pieces the viewers' pages share: read-only fields and multi-column lists.
#pragma once

#include <QString>
#include <initializer_list>

class QAbstractItemModel;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class QWidget;

namespace kes::edits::ui {

// A push button named for assistive tools by its text without the mnemonic mark.
QPushButton* namedButton(const QString& text, QWidget* parent);
// Buttons at the right end of a row.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

QLineEdit* readOnlyLine(const QString& text, const QString& accessibleName, QWidget* parent);
QPlainTextEdit* readOnlyText(const QString& text, const QString& accessibleName, QWidget* parent);

// A list with columns: full-row single selection, no tree decoration, the given column widths
// (widened to fit their header and rows), the last column stretching to the window's width.
void setupTable(QTreeView& list, QAbstractItemModel* model, const QString& accessibleName,
                std::initializer_list<int> widths);

// Data text with "\r\n" line breaks as display text.
QString displayText(const std::string& dataText);

}  // namespace kes::edits::ui
