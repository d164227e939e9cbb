// The room's broadcast channel: every text sent reaches every subscriber
// that exists at that moment, all in one order. A room's clients and its
// channel all run on the room's one strand, so the channel takes no lock and
// a text goes from the sender's read to every client's queue without a hop.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

#include "lan_room/relay_limits.hpp"
#include "lan_room/ws_frame.hpp"

namespace mirthwick {

// A receiver of the channel; deliver() must only queue (never block).
class RoomSubscriber {
 public:
  virtual ~RoomSubscriber() = default;
  virtual void deliver(const SharedFrame& frame) = 0;
  // Sends what deliver() queued, as far as it goes without waiting.
  virtual void flush() {}
  // The room is gone: end after what is queued.
  virtual void room_closed() = 0;
};

// The frames a client has not been sent yet, bounded in count and bytes.
class FrameBacklog {
 public:
  explicit FrameBacklog(const RelayLimits& limits) : max_frames_(limits.backlog_texts), max_bytes_(limits.backlog_bytes) {}

  // False (nothing queued) when the frame would pass either bound.
  bool push(SharedFrame frame);
  // Control frames are small and always fit.
  void push_control(SharedFrame frame);
  bool empty() const { return frames_.empty(); }
  std::size_t size() const { return frames_.size(); }
  std::size_t bytes() const { return bytes_; }
  // Moves every queued frame to the end of `out`.
  void take_all(std::deque<SharedFrame>& out);
  // Frames taken are counted until they are written.
  void written(std::size_t frames, std::size_t bytes);
  void clear();

 private:
  std::size_t max_frames_;
  std::size_t max_bytes_;
  std::deque<SharedFrame> frames_;
  std::size_t held_frames_ = 0;  // queued or taken and not yet written
  std::size_t bytes_ = 0;
};

class RoomChannel;

// Stands in for a connection whose handshake is still being answered: what
// the room sends meanwhile is held, in order and within a client's bounds,
// and handed to the connection once it relays, so that a client which has
// its 101 gets every text sent after it. Subscribed from its making until
// the hand-over or its end.
class HeldFrames final : public RoomSubscriber {
 public:
  struct Held {
    std::deque<SharedFrame> frames;
    bool overflowed = false;  // more came than a client may hold
    bool room_closed = false;
  };

  explicit HeldFrames(std::shared_ptr<RoomChannel> channel);
  ~HeldFrames() override;
  HeldFrames(const HeldFrames&) = delete;
  HeldFrames& operator=(const HeldFrames&) = delete;

  void deliver(const SharedFrame& frame) override;
  void room_closed() override { held_.room_closed = true; }

  // Stops holding and gives up what was held; call it just before the
  // connection subscribes, on the room's strand with nothing in between, so
  // no text falls between the hold and the connection.
  Held hand_over();

 private:
  std::shared_ptr<RoomChannel> channel_;
  FrameBacklog frames_;
  Held held_;
  bool subscribed_ = true;
};

class RoomChannel {
 public:
  // `strand`: the strand of every client of this room.
  explicit RoomChannel(boost::asio::any_io_executor strand, RelayLimits limits = {});

  const boost::asio::any_io_executor& strand() const { return strand_; }
  const RelayLimits& limits() const { return limits_; }

  // From now on the subscriber is owed every text sent; none from before.
  // A subscriber of a closed channel is told at once that the room is gone.
  void subscribe(RoomSubscriber* subscriber);
  void unsubscribe(RoomSubscriber* subscriber);
  // Frames the text once and hands the same frame to every subscriber.
  // Returns false (the text is discarded) when nobody is subscribed.
  bool send(std::string_view text);
  // After a read's texts are sent: every subscriber writes them out, corked
  // into one gathered write each.
  void flush();
  // The room has stopped: every subscriber is told, and nothing is sent any more.
  void close();
  bool closed() const { return closed_; }

 private:
  boost::asio::any_io_executor strand_;
  RelayLimits limits_;
  std::vector<RoomSubscriber*> subscribers_;
  bool unflushed_ = false;
  bool closed_ = false;
};

}  // namespace mirthwick
