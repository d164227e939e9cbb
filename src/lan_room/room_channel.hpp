// The room's broadcast channel of texts: every text sent reaches every
// subscriber that exists at that moment, all in one order.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mirthwick {

using SharedText = std::shared_ptr<const std::string>;

// A receiver of the channel. deliver() is called with the channel's lock
// held, in the channel's one order, and must only queue (never block).
class RoomSubscriber {
 public:
  virtual ~RoomSubscriber() = default;
  virtual void deliver(const SharedText& text) = 0;
};

// The texts a receiver has not taken yet: at most `capacity`. When a newer
// text arrives at a full backlog the oldest is lost, so a receiver that fell
// behind resumes at the oldest text the channel still retains.
class TextBacklog {
 public:
  static constexpr std::size_t capacity = 64;

  void push(SharedText text);
  bool empty() const { return texts_.empty(); }
  std::size_t size() const { return texts_.size(); }
  SharedText pop();
  // Texts lost since the last call.
  std::size_t take_lost();

 private:
  std::deque<SharedText> texts_;
  std::size_t lost_ = 0;
};

class RoomChannel {
 public:
  static constexpr std::size_t capacity = TextBacklog::capacity;

  // From now on the subscriber is owed every text sent; none from before.
  void subscribe(const std::shared_ptr<RoomSubscriber>& subscriber);
  // Wraps the text once and hands the same pointer to every subscriber.
  // Returns false (the text is discarded) when nobody is subscribed.
  bool send(std::string text);

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<RoomSubscriber>> subscribers_;
};

}  // namespace mirthwick
