/*
 * Answers dialog requests from a queue filled beforehand instead of showing anything. The dialog
 * methods rebuild their options as JSON and pass them to take(), which logs the request and pops
 * the next answer in one locked step. Because queue_answers() and log() use the same mutex, the
 * order of the log is also the order in which answers were given out.
 */
#include "testhost/scripted_dialogs.h"

namespace kelvo {

namespace {

nlohmann::json filters_json(const std::vector<FileFilter>& filters) {
  nlohmann::json list = nlohmann::json::array();
  for (const FileFilter& filter : filters) {
    list.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  }
  return list;
}

// Leaves the key out when there is no value, so the log tells an unset title from an empty one.
void put_optional(nlohmann::json& object, const char* key,
                  const std::optional<std::string>& value) {
  if (value) object[key] = *value;
}

}  // namespace

void ScriptedDialogs::queue_answers(const nlohmann::json& answers) {
  std::lock_guard lock(mutex_);
  for (const nlohmann::json& answer : answers) answers_.push_back(answer);
}

nlohmann::json ScriptedDialogs::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

nlohmann::json ScriptedDialogs::take(const char* name, nlohmann::json args) {
  std::lock_guard lock(mutex_);
  log_.push_back({{"name", name}, {"args", std::move(args)}});
  // The request is logged by now, so one that finds no answer still shows in the log.
  if (answers_.empty()) return nullptr;
  nlohmann::json answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

Result<nlohmann::json> ScriptedDialogs::open(const OpenDialogOptions& options) {
  nlohmann::json args = {{"filters", filters_json(options.filters)},
                         {"multiple", options.multiple},
                         {"directory", options.directory}};
  put_optional(args, "title", options.title);
  put_optional(args, "defaultPath", options.default_path);
  return take("plugin:dialog|open", {{"options", std::move(args)}});
}

Result<nlohmann::json> ScriptedDialogs::save(const SaveDialogOptions& options) {
  nlohmann::json args = {{"filters", filters_json(options.filters)}};
  put_optional(args, "title", options.title);
  put_optional(args, "defaultPath", options.default_path);
  return take("plugin:dialog|save", {{"options", std::move(args)}});
}

Result<void> ScriptedDialogs::message(const MessageOptions& options) {
  nlohmann::json args = {{"message", options.message}, {"title", options.title}};
  put_optional(args, "kind", options.kind);
  take("plugin:dialog|message", std::move(args));
  return {};
}

Result<bool> ScriptedDialogs::confirm(const std::string& message) {
  const nlohmann::json answer = take("plugin:dialog|confirm", {{"message", message}});
  // Only a JSON true confirms; null or an answer of another type gives false instead of throwing.
  return answer.is_boolean() && answer.get<bool>();
}

}  // namespace kelvo
