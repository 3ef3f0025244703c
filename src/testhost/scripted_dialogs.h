// ScriptedDialogs: a DialogService that shows nothing. Each dialog request takes the next queued
// answer, in the order the requests arrive (a message request takes one too and ignores it); with
// no answer queued a request answers as if cancelled (null; false for confirm). Every request is
// logged with its name and arguments. Thread-safe: workers call it while the main thread queues.
#pragma once

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/app/dialog_service.h"

namespace kelvo {

class ScriptedDialogs : public DialogService {
 public:
  void queue_answers(const nlohmann::json& answers);
  // [{"name": "plugin:dialog|open", "args": {...}}, ...] in arrival order.
  nlohmann::json log() const;

  Result<nlohmann::json> open(const OpenDialogOptions& options) override;
  Result<nlohmann::json> save(const SaveDialogOptions& options) override;
  Result<void> message(const MessageOptions& options) override;
  Result<bool> confirm(const std::string& message) override;

 private:
  // Logs the request and takes its answer (null when none is queued).
  nlohmann::json take(const char* name, nlohmann::json args);

  mutable std::mutex mutex_;
  // State below is protected by mutex_.
  std::deque<nlohmann::json> answers_;
  nlohmann::json log_ = nlohmann::json::array();
};

}  // namespace kelvo
