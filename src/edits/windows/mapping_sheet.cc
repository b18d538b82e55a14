/*
 * Builds the modal ICD-10-CM to ICD-9-CM mapping sheet, where each page of mappingOf's content
 * becomes a tab with a code and description table. rowChanged and pageActivated keep mappedCode_
 * and mappedDescription_ at the chosen row of the current tab and decide whether MAP is enabled.
 * MAP emits mappedText() through mappedCodeChosen and accepts, and openMappingSheet forwards that
 * text to the caller's onMapped.
 */
#include "edits/windows/mapping_sheet.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "edits/icd9_mapping.h"
#include "edits/windows/list_setup.h"
#include "edits/windows/text_table_model.h"
#include "settings/settings_keys.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::edits::ui {

MappingSheet::MappingSheet(const PackedCode& icd10Code, QWidget* parent) : ViewerSheet(parent) {
  const MappingContent content = mappingOf(icd10Code);
  setWindowTitle(kes::ui::fromData(content.title));
  setHelpTopic(QString());
  selectButton()->setText(tr("&MAP"));
  selectButton()->setAccessibleName(tr("Map"));
  putCancelFirst();
  for (const MappingPage& pageContent : content.pages) {
    std::vector<QStringList> rows;
    for (const MappingRow& r : pageContent.rows)
      rows.push_back({kes::ui::fromData(r.code), kes::ui::fromData(r.description)});
    auto* page = new QWidget;
    auto* list = new QTreeView(page);
    const QString caption = kes::ui::fromData(pageContent.caption);
    // The code column starts at 50 pixels, widened to fit its header and rows; the description
    // column, being last, gets 400 and stretches with the window.
    setupTable(*list, new TextTableModel({tr("Code"), tr("Description")}, std::move(rows), list), caption, {50, 400});
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list);
    addPage(page, caption);
    // Each list reports its own current-row changes, so rowChanged always reads the list that
    // moved.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, list] { rowChanged(list); });
  }
  if (content.pages.empty()) addPage(new QWidget, tr("GEM"));
  connect(tabs(), &QTabWidget::currentChanged, this, &MappingSheet::pageActivated);
  connect(selectButton(), &QPushButton::clicked, this, [this] {
    if (mappedCode_.isEmpty()) return;
    emit mappedCodeChosen(mappedText());
    accept();
  });
  kes::ui::restoreActivePage(*tabs(), kes::keys::kSheetIcd10Icd9Mapping);
  // Disabled after the restore, so MAP starts off until a row is chosen, whatever the restored
  // page had selected.
  selectButton()->setEnabled(false);
  // Wide enough for the usual ICD-9-CM description; longer ones show whole in their tooltips.
  resize(760, 380);
}

QTreeView* MappingSheet::list(int page) const {
  QWidget* widget = tabs()->widget(page);
  return widget ? widget->findChild<QTreeView*>() : nullptr;
}

QString MappingSheet::mappedText() const {
  // For code "123.4" and description "Text" this gives "123.4 - Text".
  return mappedCode_.isEmpty() ? QString() : mappedCode_ + QStringLiteral(" - ") + mappedDescription_;
}

void MappingSheet::rowChanged(QTreeView* list) {
  const QModelIndex current = list->currentIndex();
  const QString code = current.siblingAtColumn(0).data().toString();
  // A row whose first column does not parse as a valid code disables MAP but leaves the previous
  // code and description in place.
  if (!current.isValid() || !PackedCode::FromText(kes::ui::toData(code)).IsValid()) {
    selectButton()->setEnabled(false);
    return;
  }
  mappedCode_ = code;
  mappedDescription_ = current.siblingAtColumn(1).data().toString();
  selectButton()->setEnabled(true);
}

void MappingSheet::pageActivated(int index) {
  QTreeView* view = list(index);
  const QModelIndexList rows = view ? view->selectionModel()->selectedRows() : QModelIndexList();
  if (rows.isEmpty()) {
    selectButton()->setEnabled(false);
    return;
  }
  mappedCode_ = rows.first().siblingAtColumn(0).data().toString();
  mappedDescription_ = rows.first().siblingAtColumn(1).data().toString();
  // Here MAP depends on mappable() of the description rather than on the code's validity.
  selectButton()->setEnabled(mappable(kes::ui::toData(mappedDescription_)));
}

void MappingSheet::rememberState() { kes::ui::saveActivePage(*tabs(), kes::keys::kSheetIcd10Icd9Mapping); }

void openMappingSheet(QWidget* parent, const PackedCode& icd10Code, const ViewerRequests& requests,
                      const std::function<void(const QString&)>& onMapped) {
  MappingSheet sheet(icd10Code, parent);
  connectRequests(sheet, requests);
  // The sheet is the connection's context, so onMapped stays connected only while the sheet lives,
  // and it runs before exec returns.
  if (onMapped) QObject::connect(&sheet, &MappingSheet::mappedCodeChosen, &sheet, onMapped);
  sheet.exec();
}

}  // namespace kes::edits::ui
