// The annotation dialogs: ICD-9-CM annotations, the CPT lay description, HCPCS annotations.
// Modal and resizable; the size is kept per dialog.
#pragma once

#include <QDialog>

#include "codes/packed_code.h"
#include "edits/note_texts.h"
#include "edits/windows/viewer_requests.h"

class QPlainTextEdit;
class QPushButton;

namespace kes::edits::ui {

class AnnotationDialog : public QDialog {
  Q_OBJECT

 public:
  AnnotationDialog(const AnnotationContent& content, QWidget* parent = nullptr);
  ~AnnotationDialog() override;

  QPlainTextEdit* text() const { return text_; }

 signals:
  void helpRequested(const QString& topic);

 private:
  AnnotationContent content_;
  QPlainTextEdit* text_;
  QPushButton* ok_;
  QPushButton* help_;
};

// The annotations command for the current code (by its type).
void openAnnotations(QWidget* parent, const PackedCode& code, const ViewerRequests& requests);

}  // namespace kes::edits::ui
