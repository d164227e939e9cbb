/*
 * Fans each text sent to a room out to its subscribers as one shared frame, and bounds what a
 * client may leave unwritten. Sending only queues; a later flush tells the subscribers to write.
 * Subscribers are raw pointers the channel does not own, so while it is open each must unsubscribe
 * before it is destroyed.
 */
#include "lan_room/room_channel.hpp"

#include <algorithm>
#include <utility>

namespace mirthwick {

bool FrameBacklog::push(SharedFrame frame) {
  // Reaching a bound exactly is allowed: with a limit of 3 frames and 2 held, a third fits and a
  // fourth is refused.
  if (held_frames_ + 1 > max_frames_ || bytes_ + frame->size() > max_bytes_) return false;
  push_control(std::move(frame));
  return true;
}

void FrameBacklog::push_control(SharedFrame frame) {
  ++held_frames_;
  bytes_ += frame->size();
  frames_.push_back(std::move(frame));
}

void FrameBacklog::take_all(std::deque<SharedFrame>& out) {
  if (out.empty()) {
    out.swap(frames_);
    return;
  }
  for (auto& frame : frames_) out.push_back(std::move(frame));
  frames_.clear();
}

void FrameBacklog::written(std::size_t frames, std::size_t bytes) {
  // Both totals are unsigned, so reporting more than is held would wrap them and make push()
  // refuse.
  held_frames_ -= frames;
  bytes_ -= bytes;
}

void FrameBacklog::clear() {
  frames_.clear();
  held_frames_ = 0;
  bytes_ = 0;
}

RoomChannel::RoomChannel(boost::asio::any_io_executor strand, RelayLimits limits)
    : strand_(std::move(strand)), limits_(limits) {}

void RoomChannel::subscribe(RoomSubscriber* subscriber) {
  if (closed_) {
    subscriber->room_closed();
    return;
  }
  subscribers_.push_back(subscriber);
}

void RoomChannel::unsubscribe(RoomSubscriber* subscriber) { std::erase(subscribers_, subscriber); }

bool RoomChannel::send(std::string_view text) {
  if (closed_ || subscribers_.empty()) return false;
  SharedFrame frame = make_shared_frame(WsOpcode::text, text);
  for (RoomSubscriber* subscriber : subscribers_) subscriber->deliver(frame);
  unflushed_ = true;
  return true;
}

void RoomChannel::flush() {
  if (!unflushed_) return;
  unflushed_ = false;
  for (std::size_t i = 0; i < subscribers_.size(); ++i) subscribers_[i]->flush();
}

void RoomChannel::close() {
  if (closed_) return;
  closed_ = true;
  std::vector<RoomSubscriber*> told;
  // Emptying the list first lets a subscriber unsubscribe from within room_closed() without
  // disturbing this loop.
  told.swap(subscribers_);
  for (RoomSubscriber* subscriber : told) subscriber->room_closed();
}

HeldFrames::HeldFrames(std::shared_ptr<RoomChannel> channel)
    : channel_(std::move(channel)), frames_(channel_->limits()) {
  // On a closed channel this calls room_closed() at once, which writes to held_; the members are
  // already constructed here.
  channel_->subscribe(this);
}

HeldFrames::~HeldFrames() {
  if (subscribed_) channel_->unsubscribe(this);
}

void HeldFrames::deliver(const SharedFrame& frame) {
  // Once one did not fit the client is sent away: nothing after the gap.
  if (!held_.overflowed && !frames_.push(frame)) held_.overflowed = true;
}

HeldFrames::Held HeldFrames::hand_over() {
  channel_->unsubscribe(this);
  subscribed_ = false;
  frames_.take_all(held_.frames);
  return std::exchange(held_, {});
}

}  // namespace mirthwick
