#pragma once

#include <QWidget>

class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QUrl;

namespace quelt::panel::qt {

// The user guide inside the program: the guide built into it, rendered from its Markdown, with
// its chapters listed beside it and a find box. Links to other chapters go there; web links
// open in the browser.
class HelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit HelpWindow(QWidget* parent = nullptr);

  QTextBrowser* browser() const { return browser_; }
  QTreeWidget* contents() const { return contents_; }
  // Scrolls to the chapter whose anchor ("the-command-line") is given; false when there is none.
  bool showSection(const QString& anchor);
  // Finds the next place that holds the text, from the start again after the last one.
  bool findNext(const QString& text);

  // The guide as built into the program (Markdown).
  static QString guideText();
  // The anchor of a heading, as the guide's links name it: "Adjusting a TTP by hand" becomes
  // "adjusting-a-ttp-by-hand".
  static QString anchorOf(const QString& heading);

private:
  void fillContents();
  void followLink(const QUrl& url);

  QLineEdit* find_;
  QTreeWidget* contents_;
  QTextBrowser* browser_;
};

} // namespace quelt::panel::qt
