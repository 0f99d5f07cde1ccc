/*
 * Shows the built-in Markdown guide with a chapter tree and a find box. The constructor renders
 * the text first and then builds the tree from the rendered document's headings. Tree items, links
 * and showSection all meet in anchorOf: a heading is found by computing its anchor again and
 * comparing, so no table of anchors is kept. Searching and jumping share the browser's text
 * cursor, so a search goes on from the chapter last jumped to.
 */
#include "panel/qt/help_window.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

// The guide lives in a static library: naming its resource keeps the linker from dropping it.
// (The resource's functions are declared outside any namespace.)
static void loadUserGuideResource() {
  Q_INIT_RESOURCE(user_guide);
}

namespace quelt::panel::qt {

namespace {

// Holds the heading's anchor, not its text; a click on the item hands it to showSection.
constexpr int kHeadingRole = Qt::UserRole;

// The block between two "---" lines that opens the guide names it for document tools; the
// window's title names it here.
QString withoutFrontMatter(const QString& markdown) {
  const QString fence = QStringLiteral("---\n");
  if (!markdown.startsWith(fence)) return markdown;
  // The search starts on the newline that ends the opening fence, so an empty block closes too: in
  // "---\n---\nA" the match is at 3 and mid(8) leaves "A". Without a closing fence the text stays
  // whole.
  const qsizetype end = markdown.indexOf(QStringLiteral("\n") + fence, fence.size() - 1);
  if (end < 0) return markdown;
  return markdown.mid(end + 1 + fence.size());
}

} // namespace

QString HelpWindow::guideText() {
  loadUserGuideResource();
  QFile guide(QStringLiteral(":/help/user_guide.md"));
  if (!guide.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(guide.readAll());
}

// Each space gives its own hyphen and other punctuation vanishes, so "Plates & wells" becomes
// "plates--wells", with two hyphens.
QString HelpWindow::anchorOf(const QString& heading) {
  QString anchor;
  for (const QChar c : heading.trimmed().toLower()) {
    if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
      anchor += c;
    else if (c.isSpace())
      anchor += QLatin1Char('-');
  }
  return anchor;
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), find_(new QLineEdit), contents_(new QTreeWidget),
      browser_(new QTextBrowser) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("QUELT Analysis \u2014 User Guide"));

  find_->setPlaceholderText(tr("Find in the guide (Ctrl+F, Enter for the next place)"));
  find_->setToolTip(find_->placeholderText());
  find_->setClearButtonEnabled(true);
  connect(find_, &QLineEdit::returnPressed, this, [this] { findNext(find_->text()); });
  auto* focusFind = new QShortcut(QKeySequence::Find, this);
  connect(focusFind, &QShortcut::activated, this, [this] {
    find_->setFocus();
    find_->selectAll();
  });
  auto* closeKey = new QShortcut(QKeySequence::Close, this);
  connect(closeKey, &QShortcut::activated, this, &QWidget::close);

  contents_->setHeaderHidden(true);
  contents_->setToolTip(tr("Chapters of the guide: click one to go there."));
  // Keeps the browser from loading link targets itself; followLink decides where each click goes.
  browser_->setOpenLinks(false);
  browser_->setToolTip(QString());
  browser_->setMarkdown(withoutFrontMatter(guideText()));
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
  connect(contents_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { showSection(item->data(0, kHeadingRole).toString()); });
  // Must come after setMarkdown, since it reads the headings of the rendered document.
  fillContents();

  auto* split = new QSplitter(Qt::Horizontal);
  split->addWidget(contents_);
  split->addWidget(browser_);
  split->setStretchFactor(1, 1);
  split->setSizes({240, 700});
  auto* layout = new QVBoxLayout(this);
  auto* findLine = new QHBoxLayout;
  findLine->addWidget(new QLabel(tr("Find:")));
  findLine->addWidget(find_, 1);
  layout->addLayout(findLine);
  layout->addWidget(split, 1);

  QSize size(960, 720);
  // On an available area of 1280 x 720 the bound is 1152 x 648, so the window opens at 960 x 648.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableSize() * 0.9);
  resize(size);
}

void HelpWindow::fillContents() {
  QTreeWidgetItem* chapter = nullptr;
  for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
    const int level = block.blockFormat().headingLevel();
    if (level < 1 || level > 2) continue;
    // A second-level heading before the first chapter has no parent to go under and becomes a
    // top-level item.
    auto* item = level == 1 || chapter == nullptr ? new QTreeWidgetItem(contents_)
                                                  : new QTreeWidgetItem(chapter);
    item->setText(0, block.text());
    item->setData(0, kHeadingRole, anchorOf(block.text()));
    if (level == 1) chapter = item;
  }
}

bool HelpWindow::showSection(const QString& anchor) {
  for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
    // When two headings share an anchor, the first in the document wins.
    if (block.blockFormat().headingLevel() == 0 || anchorOf(block.text()) != anchor) continue;
    QTextCursor at(block);
    browser_->setTextCursor(at);
    // The heading at the top of the view, not just somewhere in it.
    browser_->moveCursor(QTextCursor::End);
    // Coming back from the end makes the view scroll upwards, which stops as soon as the heading
    // reaches the top edge.
    browser_->setTextCursor(at);
    browser_->ensureCursorVisible();
    return true;
  }
  return false;
}

bool HelpWindow::findNext(const QString& text) {
  if (text.isEmpty()) return false;
  if (browser_->find(text)) return true;
  // Wraps around once; text that occurs nowhere fails again and leaves the cursor at the start.
  browser_->moveCursor(QTextCursor::Start);
  return browser_->find(text);
}

void HelpWindow::followLink(const QUrl& url) {
  // Web links are tested first, so one with a fragment still opens outside; other links without a
  // fragment do nothing.
  if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
    QDesktopServices::openUrl(url);
    return;
  }
  if (url.hasFragment()) showSection(url.fragment());
}

} // namespace quelt::panel::qt
