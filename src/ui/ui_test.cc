/*
 * Tests the code page round trip and the Qt message sink. The sink test answers the modal box from
 * a zero-delay timer.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/qt_message_sink.h"
#include "ui/text_codec.h"

namespace {

TEST(TextCodec, RoundTripsTheCodePage) {
  std::string all;
  // Byte 0 and the five unassigned bytes are skipped because they would not round-trip.
  for (int b = 1; b < 256; ++b) {
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) all.push_back(char(b));
  }
  const QString text = kes::ui::fromData(all);
  EXPECT_TRUE(text.contains(QChar(0x00E9)));  // é
  EXPECT_TRUE(text.contains(QChar(0x2022)));  // bullet
  EXPECT_EQ(kes::ui::toData(text), all);
  // A character outside the code page becomes '?'.
  EXPECT_EQ(kes::ui::toData(QString::fromUtf8("a\u4e2db")), "a?b");
}

TEST(QtMessageSink, ShowsTheEnginesQuestionAndReturnsTheAnswer) {
  kes::ui::QtMessageSink sink;
  QString seenText, seenTitle;
  QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
  // The timer fires inside the box's own event loop, so it can inspect the active modal box and
  // click No.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seenText = box->text();
    seenTitle = box->windowTitle();
    seenIcon = box->icon();
    box->button(QMessageBox::No)->click();
  });
  // The caption and text are Windows-1252 bytes; 0xE9 must come back as é.
  const auto answer = kes::messages().show("Delete caf\xe9?", "Notes", kes::Buttons::YesNo,
                                           kes::Icon::Question);
  EXPECT_EQ(answer, kes::Answer::No);
  EXPECT_EQ(seenText, QString::fromUtf8("Delete café?"));
  EXPECT_EQ(seenTitle, "Notes");
  EXPECT_EQ(seenIcon, QMessageBox::Question);
}

}  // namespace
