#include "RelayConnection.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>
#include <string>

namespace brisvane::proxy {
namespace {

constexpr std::size_t kChunk = std::size_t{16} * 1024;
// A direction stops reading while this much waits on the line, so a fast
// sender cannot make the proxy buffer without bound.
constexpr std::size_t kMaxQueued = std::size_t{1024} * 1024;

struct Flight {
  Clock::time_point due;
  std::string bytes;
  bool end = false;  // the sender's end of stream, passed on as a half-close
};

struct Direction {
  Direction(int f, int t, DelayLink& l) : from(f), to(t), link(l) {}

  int from;
  int to;
  DelayLink& link;
  std::deque<Flight> queue;
  std::size_t queued = 0;  // bytes in queue
  std::size_t sent = 0;    // bytes of the front flight already written
  Clock::time_point lastDue{};
  bool readEnded = false;
  bool writeEnded = false;
  bool blocked = false;  // the last write found the receiver's buffer full

  bool WantsRead() const { return !readEnded && queued < kMaxQueued; }
  std::optional<Clock::time_point> NextDue() const {
    if (blocked || queue.empty()) return std::nullopt;
    return queue.front().due;
  }
};

// Takes what the sender has; false when its socket failed.
bool Pull(Direction& d, Clock::time_point openAt) {
  char buffer[kChunk];
  ssize_t n = ::recv(d.from, buffer, sizeof buffer, 0);
  Clock::time_point ready = std::max(Clock::now(), openAt);
  if (n > 0) {
    Flight f{d.link.Send(static_cast<std::size_t>(n), ready),
             std::string(buffer, static_cast<std::size_t>(n))};
    d.lastDue = f.due;
    d.queued += f.bytes.size();
    d.queue.push_back(std::move(f));
    return true;
  }
  if (n == 0) {
    d.readEnded = true;
    d.lastDue = std::max(d.lastDue, ready + d.link.OneWay());
    d.queue.push_back({d.lastDue, {}, true});
    return true;
  }
  return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
}

// Writes every flight that has arrived; false when the receiver failed.
bool Deliver(Direction& d) {
  d.blocked = false;
  while (!d.queue.empty() && d.queue.front().due <= Clock::now()) {
    Flight& f = d.queue.front();
    if (f.end) {
      ::shutdown(d.to, SHUT_WR);
      d.writeEnded = true;
      d.queue.pop_front();
      continue;
    }
    ssize_t n = ::send(d.to, f.bytes.data() + d.sent, f.bytes.size() - d.sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        d.blocked = true;
        return true;
      }
      return false;
    }
    d.sent += static_cast<std::size_t>(n);
    if (d.sent == f.bytes.size()) {
      d.queued -= f.bytes.size();
      d.sent = 0;
      d.queue.pop_front();
    }
  }
  return true;
}

int PollTimeout(const Direction& a, const Direction& b) {
  std::optional<Clock::time_point> next = a.NextDue();
  if (auto other = b.NextDue(); other && (!next || *other < *next)) next = other;
  if (!next) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}

}  // namespace

void RelayConnection(UniqueFd client, UniqueFd server, DelayLink& up, DelayLink& down,
                     Clock::time_point openAt, int stopFd) {
  Direction toServer(client.Get(), server.Get(), up);
  Direction toClient(server.Get(), client.Get(), down);
  for (;;) {
    if (!Deliver(toServer) || !Deliver(toClient)) return;
    if (toServer.writeEnded && toClient.writeEnded) return;

    const auto clientEvents =
        static_cast<short>((toServer.WantsRead() ? POLLIN : 0) | (toClient.blocked ? POLLOUT : 0));
    const auto serverEvents =
        static_cast<short>((toClient.WantsRead() ? POLLIN : 0) | (toServer.blocked ? POLLOUT : 0));
    // A socket with nothing to do is left out: a hung-up socket would wake poll at once.
    pollfd fds[3] = {{clientEvents != 0 ? client.Get() : -1, clientEvents, 0},
                     {serverEvents != 0 ? server.Get() : -1, serverEvents, 0},
                     {stopFd, POLLIN, 0}};
    int rc = ::poll(fds, 3, PollTimeout(toServer, toClient));
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[2].revents != 0) return;
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & POLLNVAL) != 0) return;
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0 || (fds[i].events & POLLIN) == 0)
        continue;
      if (!Pull(i == 0 ? toServer : toClient, openAt)) return;
    }
  }
}

}  // namespace brisvane::proxy
