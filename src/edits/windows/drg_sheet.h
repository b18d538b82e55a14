// The DRG crosscode sheet of an ICD-9-CM code: a page per DRG with its weight, lengths of stay,
// MDC and footnote.
#pragma once

#include "codes/packed_code.h"
#include "edits/drg_blocks.h"
#include "edits/windows/viewer_requests.h"
#include "edits/windows/viewer_sheet.h"

namespace kes::edits::ui {

class DrgPage : public QWidget {
  Q_OBJECT

 public:
  explicit DrgPage(const DrgPageContent& content, QWidget* parent = nullptr);
};

class DrgSheet : public ViewerSheet {
  Q_OBJECT

 public:
  explicit DrgSheet(const PackedCode& code, QWidget* parent = nullptr);

 protected:
  void rememberState() override;
};

void openDrgSheet(QWidget* parent, const PackedCode& code, const ViewerRequests& requests);

}  // namespace kes::edits::ui
