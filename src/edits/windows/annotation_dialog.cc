/*
 * A modal, resizable dialog that shows one annotation text read-only, with OK and Help buttons.
 * Its size is restored and saved under the resource number in its content. openAnnotations builds
 * the content for the code, skips the dialog when the type is invalid, and runs it modally.
 */
#include "edits/windows/annotation_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "edits/windows/list_setup.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::edits::ui {

// The content is copied into content_ so that the help lambda and the destructor can still read
// the topic and the resource.
AnnotationDialog::AnnotationDialog(const AnnotationContent& content, QWidget* parent)
    : QDialog(parent), content_(content), text_(readOnlyText(displayText(content.text), tr("Text"), this)),
      ok_(namedButton(tr("&OK"), this)), help_(namedButton(tr("&Help"), this)) {
  setModal(true);
  setWindowTitle(kes::ui::fromData(content.title));
  setSizeGripEnabled(true);
  ok_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  layout->addLayout(buttonRow({ok_, help_}));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(help_, &QPushButton::clicked, this,
          [this] { emit helpRequested(QString::number(content_.helpTopic)); });
  resize(460, 320);
  // The default size applies only when no saved size replaces it.
  kes::ui::restoreSize(*this, content_.resource);
}

// The dialog lives on the stack in openAnnotations, so the size is saved on every way of closing
// it.
AnnotationDialog::~AnnotationDialog() { kes::ui::saveSize(*this, content_.resource); }

void openAnnotations(QWidget* parent, const PackedCode& code, const ViewerRequests& requests) {
  const AnnotationContent content = annotationFor(code);
  // An invalid type shows no dialog. The message comes from annotationFor.
  if (!content.validType) return;
  AnnotationDialog dialog(content, parent);
  // The Help button emits its signal to nothing unless a help handler is given.
  if (requests.help) QObject::connect(&dialog, &AnnotationDialog::helpRequested, &dialog, requests.help);
  dialog.exec();
}

}  // namespace kes::edits::ui
