#include "edits/windows/list_setup.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <string>

#include "ui/text_codec.h"

namespace kes::edits::ui {

QPushButton* namedButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
  return button;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QWidget* button : buttons) row->addWidget(button);
  return row;
}

QLineEdit* readOnlyLine(const QString& text, const QString& accessibleName, QWidget* parent) {
  auto* line = new QLineEdit(text, parent);
  line->setReadOnly(true);
  line->setAccessibleName(accessibleName);
  line->setCursorPosition(0);
  return line;
}

QPlainTextEdit* readOnlyText(const QString& text, const QString& accessibleName, QWidget* parent) {
  auto* edit = new QPlainTextEdit(text, parent);
  edit->setReadOnly(true);
  edit->setAccessibleName(accessibleName);
  // Read-only text is still reachable with Tab, and Tab leaves it.
  edit->setTabChangesFocus(true);
  edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return edit;
}

void setupTable(QTreeView& list, QAbstractItemModel* model, const QString& accessibleName,
                std::initializer_list<int> widths) {
  list.setModel(model);
  list.setRootIsDecorated(false);
  list.setItemsExpandable(false);
  list.setUniformRowHeights(true);
  list.setAllColumnsShowFocus(true);
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  list.setSelectionBehavior(QAbstractItemView::SelectRows);
  list.setEditTriggers(QAbstractItemView::NoEditTriggers);
  list.setAccessibleName(accessibleName);
  list.header()->setStretchLastSection(true);
  // Column widths are fitted to the first rows only: long lists open as fast as short ones.
  list.header()->setResizeContentsPrecision(100);
  // The last column takes what the window gives: fitted to long texts it would push the rows
  // under a horizontal scroll bar; cut texts show whole in their tooltips.
  const int lastColumn = static_cast<int>(widths.size()) - 1;
  int column = 0;
  for (int width : widths) {
    if (width > 0 && column == lastColumn) {
      list.setColumnWidth(column, width);
    } else if (width > 0) {
      const int fit = std::max(list.header()->sectionSizeHint(column),
                               static_cast<const QAbstractItemView&>(list).sizeHintForColumn(column));
      list.setColumnWidth(column, std::max(width, fit));
    } else {
      list.setColumnHidden(column, true);
    }
    ++column;
  }
}

QString displayText(const std::string& dataText) {
  QString text = kes::ui::fromData(dataText);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace kes::edits::ui
