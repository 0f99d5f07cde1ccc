#pragma once

#include "headless_program.h"
#include "ui/qt/main_window.h"

#include <memory>
#include <vector>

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
  // The events recorded for one control, as event codes.
  std::vector<int> eventsOf(int control) const;

  std::unique_ptr<gui::MainWindow> window;
};

} // namespace quelt::test
