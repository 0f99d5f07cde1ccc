/*
 * Maps control ids to the widgets that show them and copies model state into those widgets. A sync
 * pass walks the entries, skips ids the panel lacks, and passes the rest to syncEntry(), which
 * updates whichever of view, widget and caption is present. The registry holds plain pointers and
 * deletes nothing, so a registered widget must outlive its last sync.
 */
#include "panel/qt/control_registry.h"

#include "panel/qt/qt_convert.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace quelt::panel::qt {

void ControlRegistry::add(int control, ControlView* view, std::uint64_t revision) {
  Entry& entry = entries_[control];
  entry.view = view;
  entry.widget = view->widget();
  entry.revision = revision;
}

void ControlRegistry::addCaption(int control, QLabel* caption) {
  entries_[control].caption = caption;
}

void ControlRegistry::addStatic(int control, QWidget* widget) {
  // The view stays null, so a sync sets only the enabled state and descriptions. The entry starts
  // at revision 0 and is first synced once the control's revision differs from that.
  Entry& entry = entries_[control];
  entry.widget = widget;
}

QWidget* ControlRegistry::widget(int control) const {
  // A lookup with find() leaves no empty entry behind for an unknown id.
  auto it = entries_.find(control);
  return it == entries_.end() ? nullptr : it->second.widget;
}

ControlView* ControlRegistry::view(int control) const {
  auto it = entries_.find(control);
  return it == entries_.end() ? nullptr : it->second.view;
}

QString controlToolTip(const panel::Control& control) {
  QStringList lines;
  // A doubt about the value is dropped once the control is cleared; describeWidget() applies the
  // same rule.
  if (!control.doubt.empty() && !control.cleared) lines << toQString(control.doubt);
  if (!control.valueTooltip.empty()) lines << toQString(control.valueTooltip);
  if (!control.tooltip.empty()) lines << toQString(control.tooltip);
  if (const panel::ColorMeaning* meaning = control.colorMeaning())
    lines << toQString(meaning->text);
  if (control.kind == panel::ControlKind::StringIndicator && !control.text.empty())
    lines << toQString(control.text);
  // An index outside the items adds no line: with three items, 0 to 2 name a selection, while -1
  // and 3 do not.
  if (control.kind == panel::ControlKind::Ring && control.index >= 0 &&
      control.index < static_cast<int>(control.items.size()))
    lines << QStringLiteral("Selected: ") +
                 toQString(control.items[static_cast<std::size_t>(control.index)].label);
  return lines.join(QLatin1Char('\n'));
}

void describeWidget(QWidget& widget, const panel::Control& control) {
  widget.setToolTip(controlToolTip(control));
  widget.setAccessibleName(
      toQString(control.accessibleName.empty() ? control.label : control.accessibleName));
  const panel::ColorMeaning* meaning = control.colorMeaning();
  QStringList description;
  if (meaning) description << toQString(meaning->text);
  if (!control.doubt.empty() && !control.cleared) description << toQString(control.doubt);
  widget.setAccessibleDescription(description.join(QStringLiteral(". ")));
}

void ControlRegistry::syncEntry(Entry& entry, const panel::Control& control) {
  if (entry.view) entry.view->sync(control);
  if (entry.widget) {
    entry.widget->setEnabled(!control.dimmed);
    describeWidget(*entry.widget, control);
  }
  if (entry.caption) {
    entry.caption->setEnabled(!control.dimmed);
    entry.caption->setToolTip(toQString(control.tooltip));
  }
  entry.dimmed = control.dimmed;
  // Recording the revision ends the work for this change: an entry at 4 meeting a control at 5 is
  // synced once, then skipped.
  entry.revision = control.revision;
}

void ControlRegistry::syncChanged(const panel::Panel& panel) {
  for (auto& [id, entry] : entries_) {
    if (!panel.has(id)) continue;
    const panel::Control& control = panel.control(id);
    // The test is for difference, not order, so a revision that goes down also triggers a sync.
    if (control.revision != entry.revision) syncEntry(entry, control);
  }
}

void ControlRegistry::syncAll(const panel::Panel& panel) {
  for (auto& [id, entry] : entries_)
    if (panel.has(id)) syncEntry(entry, panel.control(id));
}

} // namespace quelt::panel::qt
