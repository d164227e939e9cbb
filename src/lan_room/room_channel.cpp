#include "lan_room/room_channel.hpp"

#include <algorithm>
#include <utility>

namespace mirthwick {

void TextBacklog::push(SharedText text) {
  texts_.push_back(std::move(text));
  if (texts_.size() > capacity) {
    texts_.pop_front();
    ++lost_;
  }
}

SharedText TextBacklog::pop() {
  SharedText text = std::move(texts_.front());
  texts_.pop_front();
  return text;
}

std::size_t TextBacklog::take_lost() { return std::exchange(lost_, 0); }

void RoomChannel::subscribe(const std::shared_ptr<RoomSubscriber>& subscriber) {
  std::lock_guard lock(mutex_);
  subscribers_.push_back(subscriber);
}

bool RoomChannel::send(std::string text) {
  auto shared = std::make_shared<const std::string>(std::move(text));
  std::lock_guard lock(mutex_);
  bool delivered = false;
  std::erase_if(subscribers_, [&](const std::weak_ptr<RoomSubscriber>& weak) {
    auto subscriber = weak.lock();
    if (!subscriber) return true;
    subscriber->deliver(shared);
    delivered = true;
    return false;
  });
  return delivered;
}

}  // namespace mirthwick
