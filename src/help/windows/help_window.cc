/*
 * Builds the help window: a contents tree and a search list on two tabs, beside a QTextBrowser
 * with Back, Forward and Home buttons, all drawing on one HelpBook that the window owns. Every way
 * of opening a page ends in showTarget, which points the browser at a local file URL with the
 * section as its fragment. The browser's sourceChanged signal drives syncContents, so the tree
 * selection follows the page, and its history signals enable the buttons. helpWindow keeps a
 * single window, made on first use and moved under whichever window asks, and the show functions
 * and the F1 shortcut all go through it.
 */
#include "help/windows/help_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "settings/process_state.h"

namespace kes::help {

namespace {

// Contents items keep their "page" or "page#section" text under this role, and search results keep
// their page. showFound reads an empty value as the "nothing found" placeholder.
constexpr int kTargetRole = Qt::UserRole;

// Builds a file URL for folder + page with the section as its fragment. The folder from
// loadHelpBook ends in '/', so the page name is appended directly.
QUrl urlOf(const std::string& folder, const HelpTarget& target) {
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(folder + target.page));
  if (!target.section.empty()) url.setFragment(QString::fromStdString(target.section));
  return url;
}

}  // namespace

HelpWindow::HelpWindow(HelpBook book, QWidget* parent)
    : QWidget(parent, Qt::Window), book_(std::move(book)) {
  setWindowTitle(tr("ZORV Help"));
  setAccessibleName(windowTitle());

  tabs_ = new QTabWidget;
  contents_ = new QTreeWidget;
  contents_->setHeaderHidden(true);
  contents_->setAccessibleName(tr("Help contents"));
  tabs_->addTab(contents_, tr("C&ontents"));

  auto* searchPage = new QWidget;
  auto* searchLayout = new QVBoxLayout(searchPage);
  auto* queryLabel = new QLabel(tr("&Words to find:"));
  query_ = new QLineEdit;
  query_->setAccessibleName(tr("Words to find"));
  queryLabel->setBuddy(query_);
  auto* find = new QPushButton(tr("&Find"));
  auto* queryRow = new QHBoxLayout;
  queryRow->addWidget(query_, 1);
  queryRow->addWidget(find);
  results_ = new QListWidget;
  results_->setAccessibleName(tr("Pages found"));
  searchLayout->addWidget(queryLabel);
  searchLayout->addLayout(queryRow);
  searchLayout->addWidget(results_, 1);
  tabs_->addTab(searchPage, tr("&Search"));

  browser_ = new QTextBrowser;
  browser_->setAccessibleName(tr("Help page"));
  browser_->setOpenExternalLinks(false);
  // Lets relative links and images in the pages resolve against the help folder.
  browser_->setSearchPaths({QString::fromStdString(book_.folder)});

  back_ = new QPushButton(tr("&Back"));
  forward_ = new QPushButton(tr("Forwar&d"));
  auto* home = new QPushButton(tr("&Home"));
  for (QPushButton* b : {back_, forward_, home}) b->setAutoDefault(false);
  // Both start disabled. The backwardAvailable and forwardAvailable connections below then keep
  // them in step with the browser's history.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  auto* navigation = new QHBoxLayout;
  navigation->addWidget(back_);
  navigation->addWidget(forward_);
  navigation->addWidget(home);
  navigation->addStretch(1);

  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addLayout(navigation);
  rightLayout->addWidget(browser_, 1);

  auto* splitter = new QSplitter;
  splitter->addWidget(tabs_);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 640});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  resize(900, 620);

  buildContents();

  // Both activation and a single click open the item's stored target.
  connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    showTarget(parseTarget(item->data(0, kTargetRole).toString().toStdString()));
  });
  connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    showTarget(parseTarget(item->data(0, kTargetRole).toString().toStdString()));
  });
  connect(query_, &QLineEdit::returnPressed, this, [this] { search(query_->text()); });
  connect(find, &QPushButton::clicked, this, [this] { search(query_->text()); });
  connect(results_, &QListWidget::itemActivated, this, &HelpWindow::showFound);
  connect(results_, &QListWidget::itemClicked, this, &HelpWindow::showFound);
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(home, &QPushButton::clicked, this, &HelpWindow::showContents);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
  // Every page change, whether by a link, by history or by showTarget, reselects the matching
  // contents item.
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::syncContents);
}

// Turns the flat depth list into a tree by keeping the chain of latest items: parents[d] is the
// newest item at depth d. A depth more than one below the previous item is clamped, so depths 0
// and then 3 put the second item at depth 1 under the first.
void HelpWindow::buildContents() {
  std::vector<QTreeWidgetItem*> parents;
  for (const ContentsEntry& entry : book_.contents) {
    const int depth = std::min<int>(entry.depth, static_cast<int>(parents.size()));
    parents.resize(static_cast<size_t>(depth));
    auto* item = parents.empty() ? new QTreeWidgetItem(contents_)
                                 : new QTreeWidgetItem(parents.back());
    item->setText(0, QString::fromStdString(entry.title));
    std::string target = entry.target.page;
    // Joined back into "page#section" so that parseTarget can split it again when the item is
    // opened.
    if (!entry.target.section.empty()) target += "#" + entry.target.section;
    item->setData(0, kTargetRole, QString::fromStdString(target));
    parents.push_back(item);
  }
  contents_->expandAll();
}

// Matches on the file name and fragment only. An item with the same page and section wins at once;
// otherwise the first item for that page with no section is used. A page that is in no contents
// line leaves the current selection unchanged.
void HelpWindow::syncContents(const QUrl& source) {
  // The contents follow the page being read, so the reader sees where it stands.
  const QString page = QFileInfo(source.toLocalFile()).fileName();
  const QString section = source.fragment();
  QTreeWidgetItem* best = nullptr;
  for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
    const HelpTarget target = parseTarget((*it)->data(0, kTargetRole).toString().toStdString());
    if (QString::fromStdString(target.page) != page) continue;
    if (QString::fromStdString(target.section) == section) {
      best = *it;
      break;
    }
    if (!best && target.section.empty()) best = *it;
  }
  if (best) contents_->setCurrentItem(best);
}

bool HelpWindow::showTopic(int topic) {
  // The topic number is looked up as its decimal text, in the same table that holds page names.
  if (std::optional<HelpTarget> target = book_.topics.find(topic)) {
    showTarget(*target);
    return true;
  }
  showContents();
  return false;
}

bool HelpWindow::showNamed(std::string_view name) {
  if (std::optional<HelpTarget> target = book_.topics.find(name)) {
    showTarget(*target);
    return true;
  }
  showContents();
  return false;
}

// Opens the help folder's index.html at its top.
void HelpWindow::showContents() { showTarget({std::string(kContentsPage), ""}); }

void HelpWindow::showTarget(const HelpTarget& target) {
  // Changing the source records it in the browser's history and emits sourceChanged, which
  // syncContents follows.
  browser_->setSource(urlOf(book_.folder, target));
}

QUrl HelpWindow::source() const { return browser_->source(); }

// Writes the query into the field too, so a search started from code behaves like a typed one, and
// showFound takes its word from there. The results replace the old list. With no hits, a
// placeholder is shown; otherwise the best page opens at once.
void HelpWindow::search(const QString& query) {
  query_->setText(query);
  results_->clear();
  for (const SearchHit& hit : book_.index.search(query.toStdString())) {
    auto* item = new QListWidgetItem(QString::fromStdString(hit.title), results_);
    item->setData(kTargetRole, QString::fromStdString(hit.page));
  }
  if (results_->count() == 0) {
    auto* none = new QListWidgetItem(tr("No page holds these words."), results_);
    // With no flags the placeholder cannot be selected or enabled, and it carries no target, so
    // showFound would ignore it anyway.
    none->setFlags(Qt::NoItemFlags);
  } else {
    results_->setCurrentRow(0);
    showFound(results_->item(0));
  }
}

// Opens the page at its top and marks the query's first blank-separated word, so "sticky note"
// marks the first "sticky". An item with no page, such as the placeholder, does nothing.
void HelpWindow::showFound(QListWidgetItem* item) {
  const QString page = item->data(kTargetRole).toString();
  if (page.isEmpty()) return;
  showTarget({page.toStdString(), ""});
  // The first of the words found is marked, so the reader sees where the page speaks of it.
  const QString word = query_->text().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
  // find searches forward from the cursor, so the cursor is moved to the start first; otherwise
  // the search would begin wherever the previous page left the cursor.
  browser_->moveCursor(QTextCursor::Start);
  if (!word.isEmpty()) browser_->find(word);
}

HelpWindow& helpWindow(QWidget* parent) {
  // One window; it follows the window that asks for it, because a modal dialog leaves only
  // its own child windows usable.
  static QPointer<HelpWindow> window;
  // The help window hangs off the asker's top-level window, not off the widget itself; a null
  // parent gives a window with no owner.
  QWidget* owner = parent ? parent->window() : nullptr;
  // QPointer becomes null if the window is ever deleted, and a new one is made then. With
  // WA_DeleteOnClose off, closing only hides it, so the loaded book survives.
  if (!window) {
    window = new HelpWindow(loadHelpBook(kes::state().helpPath), owner);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
  } else if (window->parentWidget() != owner) {
    // setParent hides the widget and resets its placement, so the geometry is saved and restored.
    // The caller shows the window again.
    const QRect geometry = window->geometry();
    window->setParent(owner, Qt::Window);
    window->setGeometry(geometry);
  }
  return *window;
}

namespace {

// Showing, raising and activating bring the window forward even when it is already open behind
// other windows.
HelpWindow& shown(QWidget* parent) {
  HelpWindow& window = helpWindow(parent);
  window.show();
  window.raise();
  window.activateWindow();
  return window;
}

}  // namespace

void showHelpTopic(QWidget* parent, int topic) { shown(parent).showTopic(topic); }

void showHelpPage(QWidget* parent, std::string_view name) { shown(parent).showNamed(name); }

void showHelpContents(QWidget* parent) { shown(parent).showContents(); }

// The shortcut is a child of window and is deleted with it, so the window captured by reference
// outlives every call of the lambda. WindowShortcut fires while any widget of that window has
// focus.
void installHelpKey(QWidget& window) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, &window,
                   [&window] { showHelpContents(&window); });
}

}  // namespace kes::help
