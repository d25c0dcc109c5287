#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tinbrawl {

// What a history key asks for.
enum class HistoryStep : uint8_t { Previous, Next, First, Last };

// How the key behind the messages that follow came: pressed afresh, or the keyboard repeating a
// key held down.
enum class KeyOrigin : uint8_t { Fresh, HeldRepeat };

// The last messages the game spoke, oldest first, and the one the player is reviewing. Window
// thread only.
class MessageHistory {
 public:
  static constexpr size_t CAPACITY = 100;

  // Spoken beside the message when a step would go past either end, and for an empty history.
  static constexpr std::string_view AT_OLDEST = "Top.";
  static constexpr std::string_view AT_NEWEST = "Bottom.";
  static constexpr std::string_view NOTHING_YET = "No messages yet.";

  // A message as the speech router was handed it. The oldest one goes once the history is full,
  // and the review starts again from the newest.
  void add(std::string_view text);

  // Tells the history of every key press before its messages arrive. A message that a held key's
  // repeat brings, byte for byte the same as the newest one, is that one said again: it is kept
  // once (the review still goes back to it). So holding an arrow on a line that does not change
  // adds that line once, not twenty-five times a second, while a line said again after a fresh
  // press, or after other lines, is kept each time. Until told otherwise, keys count as fresh.
  void key_pressed(KeyOrigin origin) { origin_ = origin; }

  // Moves the review and returns what to speak for it; the history itself is left as it was.
  [[nodiscard]] std::string review(HistoryStep step);

  [[nodiscard]] size_t size() const { return messages_.size(); }
  [[nodiscard]] const std::string& at(size_t index) const { return messages_.at(index); }

 private:
  std::deque<std::string> messages_;
  size_t position_ = 0;  // the message under review; the newest after every add
  KeyOrigin origin_ = KeyOrigin::Fresh;
};

}  // namespace tinbrawl
