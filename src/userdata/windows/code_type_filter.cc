/*
 * Builds a row of ticked check boxes, one per code book, and turns their state into a bit mask of
 * code types. Every toggle emits the mask recomputed from all boxes, and mask() and box() read the
 * same list of type and box pairs.
 */
#include "userdata/windows/code_type_filter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

#include "codes/code_types.h"

namespace kes::userdata {

CodeTypeFilter::CodeTypeFilter(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(tr("View only:")));
  // Each entry pairs a code-type bit with its label; the boxes appear in this order.
  const std::pair<uint32_t, const char*> books[] = {{CT_ICD9_VOL12, "ICD-9 Vol. 1"},
                                                    {CT_ICD9_VOL3, "ICD-9 Vol. 3"},
                                                    {CT_ICD10CM, "ICD-10-CM"},
                                                    {CT_CPT, "CPT"},
                                                    {CT_HCPCS, "HCPCS"}};
  for (const auto& [type, text] : books) {
    auto* box = new QCheckBox(tr(text));
    box->setChecked(true);
    box->setAccessibleName(tr("View only %1").arg(tr(text)));
    connect(box, &QCheckBox::toggled, this, [this] { emit maskChanged(mask()); });
    layout->addWidget(box);
    boxes_.emplace_back(type, box);
  }
  layout->addStretch(1);
}

// ORs the bits of the ticked boxes: with only ICD-10-CM and CPT ticked the result is CT_ICD10CM |
// CT_CPT, and with none ticked it is 0.
uint32_t CodeTypeFilter::mask() const {
  uint32_t mask = 0;
  for (const auto& [type, box] : boxes_)
    if (box->isChecked()) mask |= type;
  return mask;
}

// Returns nullptr for a type that has no box.
QCheckBox* CodeTypeFilter::box(uint32_t codeType) const {
  for (const auto& [type, box] : boxes_)
    if (type == codeType) return box;
  return nullptr;
}

}  // namespace kes::userdata
