/*
 * Maps control ids to the widgets that show them and carries model state into those widgets.
 * Entries are filled in while the window is built; afterwards syncChanged compares each entry's
 * stored revision with the model's and refreshes those that differ. The registry deletes none of
 * the pointers it is given.
 */
#include "ui/qt/control_registry.h"

#include <QLabel>
#include <QWidget>

namespace quelt::gui {

void ControlRegistry::add(int control, ControlView* view, std::uint64_t revision) {
  Entry& entry = entries_[control];
  entry.view = view;
  entry.widget = view->widget();
  entry.revision = revision;
}

void ControlRegistry::addCaption(int control, QLabel* caption) {
  // Touches only the caption, as add leaves it alone, so the two can be called in either order.
  entries_[control].caption = caption;
}

void ControlRegistry::addStatic(int control, QWidget* widget) {
  Entry& entry = entries_[control];
  // No view is set here, so syncing such a control changes only whether it is enabled.
  entry.widget = widget;
}

QWidget* ControlRegistry::widget(int control) const {
  auto it = entries_.find(control);
  return it == entries_.end() ? nullptr : it->second.widget;
}

ControlView* ControlRegistry::view(int control) const {
  auto it = entries_.find(control);
  return it == entries_.end() ? nullptr : it->second.view;
}

void ControlRegistry::syncEntry(Entry& entry, const ui::Control& control) {
  if (entry.view) entry.view->sync(control);
  if (entry.widget) entry.widget->setEnabled(!control.dimmed);
  if (entry.caption) entry.caption->setEnabled(!control.dimmed);
  entry.dimmed = control.dimmed;
  // Storing the revision is what makes the next syncChanged pass over this entry until the control
  // changes again.
  entry.revision = control.revision;
}

void ControlRegistry::syncChanged(const ui::Panel& panel) {
  for (auto& [id, entry] : entries_) {
    // An id the panel does not have is skipped, and its widget stays as it was.
    if (!panel.has(id)) continue;
    const ui::Control& control = panel.control(id);
    if (control.revision != entry.revision) syncEntry(entry, control);
  }
}

// Ignores the stored revisions, so widgets are refreshed even when the model has not changed.
void ControlRegistry::syncAll(const ui::Panel& panel) {
  for (auto& [id, entry] : entries_)
    if (panel.has(id)) syncEntry(entry, panel.control(id));
}

} // namespace quelt::gui
