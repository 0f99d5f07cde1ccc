/*
 * Keeps one set of dialogs for the whole program and implements the scripted set. Callers reach
 * the current set through dialogs() or messagePopup. In the scripted set, the prompt, file and
 * folder dialogs all pass through next(), which logs the request and takes one queued answer;
 * messages and opened documents are only recorded and use up no answer.
 */
#include "ui/dialogs.h"

namespace quelt::ui {

namespace {
std::shared_ptr<Dialogs>& current() {
  // Created on first use, so dialogs() works before anything is installed.
  static std::shared_ptr<Dialogs> instance = std::make_shared<ScriptedDialogs>();
  return instance;
}
} // namespace

Dialogs& dialogs() { return *current(); }

void setDialogs(std::shared_ptr<Dialogs> dialogs) {
  // Null installs a fresh scripted set, so the pointer that dialogs() dereferences is never empty.
  // The previous set is released here, so don't hold on to a reference from dialogs() across this
  // call.
  current() = dialogs ? std::move(dialogs) : std::make_shared<ScriptedDialogs>();
}

void messagePopup(std::string_view title, std::string_view text) {
  dialogs().message(title, text);
}

void ScriptedDialogs::message(std::string_view title, std::string_view text) {
  messages_.push_back(Message{std::string(title), std::string(text)});
}

std::optional<std::string> ScriptedDialogs::next(std::string kind, std::string_view title,
                                                 std::string_view pattern) {
  // Recorded before the queue is looked at, so a dialog that ends up cancelled still shows in the
  // requests.
  requests_.push_back(Request{std::move(kind), std::string(title), std::string(pattern)});
  if (answers_.empty()) return std::nullopt;
  auto reply = std::move(answers_.front());
  answers_.pop_front();
  return reply;
}

std::optional<std::string> ScriptedDialogs::prompt(std::string_view title, std::string_view text,
                                                   int maxLength) {
  auto reply = next("prompt", title, text);
  // With a maxLength of 3, "abcde" becomes "abc"; a negative maxLength leaves the answer whole.
  if (reply && maxLength >= 0 && reply->size() > static_cast<std::size_t>(maxLength))
    reply->resize(static_cast<std::size_t>(maxLength));
  return reply;
}

std::optional<std::string> ScriptedDialogs::openFile(std::string_view title,
                                                     std::string_view pattern) {
  return next("open", title, pattern);
}

std::optional<std::string> ScriptedDialogs::saveFile(std::string_view title,
                                                     std::string_view pattern) {
  return next("save", title, pattern);
}

std::optional<std::string> ScriptedDialogs::selectFolder(std::string_view title) {
  return next("folder", title, "");
}

void ScriptedDialogs::openDocument(const std::string& path) { opened_.push_back(path); }

} // namespace quelt::ui
