/*
 * Answers open, save and confirm from the members of a JSON file; an unreadable or malformed file
 * is an error, while a missing member comes back as null.
 */
#include "platform/gtk/automation/answered_dialogs.h"

#include "core/system/file_io.h"

namespace kelvo::gtk {

Result<nlohmann::json> AnsweredDialogs::answer(const char* name) const {
  auto text = read_whole_file(answers_);
  if (!text) return Error{"the dialog answers cannot be read: " + text.error()};
  // With exceptions off, malformed text parses to a discarded value, which is no object and so
  // fails the next check.
  const nlohmann::json answers = nlohmann::json::parse(text.value(), nullptr, false);
  if (!answers.is_object()) return Error{"the dialog answers are not a JSON object"};
  return answers.value(name, nlohmann::json());
}

Result<nlohmann::json> AnsweredDialogs::open(const OpenDialogOptions&) { return answer("open"); }

Result<nlohmann::json> AnsweredDialogs::save(const SaveDialogOptions&) { return answer("save"); }

Result<void> AnsweredDialogs::message(const MessageOptions&) { return {}; }

Result<bool> AnsweredDialogs::confirm(const std::string&) {
  auto accepted = answer("confirm");
  if (!accepted) return Error{accepted.error()};
  // Null or any other non-boolean counts as false, and get<bool> is reached only for a boolean.
  return accepted.value().is_boolean() && accepted.value().get<bool>();
}

}  // namespace kelvo::gtk
