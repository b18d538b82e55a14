// The Data Updates dialog: the data packages the update server offers, the Update button, the
// total progress of a session and its log. A session runs on the window's thread; the window
// keeps handling its events while it runs, so its Cancel button stops a download or an
// unpacking at once, leaving nothing of that package staged.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "updates/data_updates.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace kes::updates {

class UpdateListModel;

inline constexpr int kDataUpdatesHelpTopic = 142;

class DataUpdatesDialog final : public QDialog, private UpdateView {
  Q_OBJECT

 public:
  // `showHelp` opens a help topic; without it the Help button stays disabled. Messages go
  // through kes::messages(). The update client reads the process state (settings file,
  // product version).
  explicit DataUpdatesDialog(QWidget* parent = nullptr, std::function<void(int)> showHelp = {});
  ~DataUpdatesDialog() override;

  // Reads the manifest and lists the offered packages; runs once the dialog is first shown.
  void loadOffers();
  // The Update button: downloads every offered package, then closes the dialog.
  void runUpdate();
  // True once a session staged data: the application must end so that the next start
  // installs it.
  bool dataStaged() const { return staged_; }
  bool busy() const { return busy_; }

 signals:
  // Data was staged and the user was told: the application's main window should close.
  void shutdownRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  // Escape, the window's close button and Cancel: while a session runs they stop it first.
  void reject() override;

 private:
  void appendLog(std::string_view line) override;
  void clearLog() override;
  void setProgress(int percent) override;
  bool cancelRequested() override;
  void setBusy(bool busy);

  std::unique_ptr<DataUpdates> updates_;
  UpdateListModel* model_;
  QTableView* list_;
  QProgressBar* progress_;
  QPlainTextEdit* log_;
  QPushButton* update_;
  QPushButton* cancel_;
  QPushButton* help_;
  QLabel* loading_;
  bool loaded_ = false;
  bool busy_ = false;
  bool cancelRequested_ = false;
  bool staged_ = false;
};

// Opens the dialog modally over `parent`, as the lookup dialog's data-update command does.
// True when data was staged: the caller then ends the application.
bool openDataUpdatesDialog(QWidget* parent, std::function<void(int)> showHelp = {});

}  // namespace kes::updates
