#pragma once

#include "headless_program.h"
#include "panel/qt/main_window.h"

#include <QString>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Texts read as text in failed expectations.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace quelt::test {

// One event a control callback received.
struct RecordedEvent {
  int panel;
  int control;
  int event;
  int eventData1;
  int eventData2;
  bool operator==(const RecordedEvent&) const = default;
};

// The program started headlessly as usual, and its main panel drawn in a window.
class WindowTest : public HeadlessProgramTest {
public:
  static std::vector<RecordedEvent>& recorded();

protected:
  void SetUp() override;
  void TearDown() override;

  template <typename W>
  W* widget(int control) const {
    return dynamic_cast<W*>(window->controlWidget(control));
  }
  // Replaces a control's callback by one that records every event it receives.
  void record(int control);
  // Loads an example run as a user does: the Load button, the dialog answered with the file.
  // Returns the loaded block's valid flag.
  int loadRun(const std::string& example);
  // What a number box shows.
  QString shown(int control) const;
  // The events recorded for one control, as event codes.
  std::vector<int> eventsOf(int control) const;

  std::unique_ptr<panel::qt::MainWindow> window;
};

} // namespace quelt::test
