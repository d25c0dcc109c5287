/*
 * Keeps the latest spoken messages in a deque and walks a review position along it. Each add puts
 * the position on the newest message, so the first Previous afterwards gives the one spoken before
 * it.
 */
#include "app/message_history.h"

namespace tinbrawl {
namespace {

std::string with_end(std::string_view end, const std::string& message) {
  std::string text(end);
  text += ' ';
  text += message;
  return text;
}

}  // namespace

void MessageHistory::add(std::string_view text) {
  if (origin_ == KeyOrigin::HeldRepeat && !messages_.empty() && messages_.back() == text) {
    position_ = messages_.size() - 1;
    return;
  }
  // Dropping the front shifts each index by one; the position is set afresh below.
  if (messages_.size() == CAPACITY)
    messages_.pop_front();
  messages_.emplace_back(text);
  position_ = messages_.size() - 1;
}

std::string MessageHistory::review(HistoryStep step) {
  if (messages_.empty())
    return std::string(NOTHING_YET);
  const size_t newest = messages_.size() - 1;
  switch (step) {
    case HistoryStep::Previous:
      if (position_ == 0)
        return with_end(AT_OLDEST, messages_.front());
      --position_;
      break;
    case HistoryStep::Next:
      // At an end the position stays put and the end message is repeated.
      if (position_ >= newest)
        return with_end(AT_NEWEST, messages_.back());
      ++position_;
      break;
    case HistoryStep::First:
      position_ = 0;
      break;
    case HistoryStep::Last:
      position_ = newest;
      break;
  }
  return messages_[position_];
}

}  // namespace tinbrawl
