/*
 * Speaks the client side of the WebSocket protocol over one blocking IPv4 socket. The constructor
 * connects and does the HTTP upgrade, so a test checks Ok() before it exchanges frames. SendText
 * goes out through SendFrame and WriteAll; ReadText and WaitClosed both loop over ReadFrame, which
 * takes its bytes from ReadExact. What ended the connection is kept in closeCode and _eof, which
 * let a failed read be told apart from one that ran out of time.
 */
#pragma once
// A WebSocket client written from the protocol for the bridge's tests, sharing nothing with the
// library the app uses: plain blocking sockets, the opening handshake, masked text frames out,
// frames in. It can bind its own source address (127.0.0.2 and the like), to knock as another
// host would. Reads wait at most a wall-clock limit; that is a guard against a hang, not a
// timing check.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace devtools::testing {

class RawWebSocket {
 public:
  // Any step that fails returns early and leaves _open false; the descriptor, if there is one,
  // stays for the destructor to close. Both addresses must be numeric IPv4, since inet_pton
  // resolves no names.
  RawWebSocket(const std::string& host, int port, const std::string& source = "") {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_fd < 0) return;
    if (!source.empty()) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
      // Only the address is fixed: sin_port stays 0, so the system picks the source port.
      if (::bind(_fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &to.sin_addr);
    if (::connect(_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return;
    const std::string request = "GET / HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (!WriteAll(request)) return;
    std::string head;
    // One byte at a time, so that nothing past the blank line is consumed: a frame sent right
    // behind the response must still be in the socket for ReadFrame.
    while (head.find("\r\n\r\n") == std::string::npos) {
      char c;
      if (!ReadExact(&c, 1)) return;
      head.push_back(c);
    }
    _open = head.rfind("HTTP/1.1 101", 0) == 0;
  }
  ~RawWebSocket() {
    if (_fd >= 0) ::close(_fd);
  }
  RawWebSocket(const RawWebSocket&) = delete;
  RawWebSocket& operator=(const RawWebSocket&) = delete;

  // The handshake succeeded.
  bool Ok() const { return _open; }

  void SendText(const std::string& text) { SendFrame(0x1, text); }

  // The next text frame; none once the server closed (or `limit` passed). Pings are answered.
  std::optional<std::string> ReadText(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    for (;;) {
      uint8_t opcode = 0;
      std::string payload;
      if (!ReadFrame(opcode, payload, limit)) return std::nullopt;
      if (opcode == 0x1) return payload;
      if (opcode == 0x9) SendFrame(0xA, payload);
      if (opcode == 0x8) {
        // The code is the first two payload bytes, high byte first: 0x03 0xE9 gives (3 << 8) | 233
        // = 1001. The uint8_t casts keep a byte above 0x7F from turning negative. A close without
        // a code gives 0.
        closeCode = payload.size() >= 2 ? static_cast<uint16_t>((uint8_t(payload[0]) << 8) | uint8_t(payload[1])) : 0;
        SendFrame(0x8, payload.substr(0, 2));
        return std::nullopt;
      }
    }
  }

  // Reads until the server ends the connection; true when it did within `limit`.
  bool WaitClosed(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      uint8_t opcode = 0;
      std::string payload;
      // A failed read counts as closed if the stream ended, if the close frame's header came but
      // its body did not, or if an earlier ReadText already took the close frame. A plain time-out
      // meets none of these and gives false.
      if (!ReadFrame(opcode, payload, limit)) return _eof || opcode == 0x8 || closeCode != 0;
      if (opcode == 0x8) {
        closeCode = payload.size() >= 2 ? static_cast<uint16_t>((uint8_t(payload[0]) << 8) | uint8_t(payload[1])) : 0;
        return true;
      }
    }
    return false;
  }

  void CloseSocket() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
  }

  uint16_t closeCode = 0;

 private:
  bool WriteAll(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a write to a
      // closed connection return an error instead of raising SIGPIPE, which would end the test
      // process.
      const ssize_t n = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool ReadExact(char* out, std::size_t size, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::size_t got = 0;
    while (got < size) {
      pollfd wait{_fd, POLLIN, 0};
      if (::poll(&wait, 1, static_cast<int>(limit.count())) <= 0) return false;
      const ssize_t n = ::recv(_fd, out + got, size - got, 0);
      if (n <= 0) {
        _eof = true;
        return false;
      }
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool ReadFrame(uint8_t& opcode, std::string& payload, std::chrono::milliseconds limit) {
    char head[2];
    if (_fd < 0 || !ReadExact(head, 2, limit)) return false;
    opcode = static_cast<uint8_t>(head[0]) & 0x0F;
    uint64_t length = static_cast<uint8_t>(head[1]) & 0x7F;
    if (length == 126 || length == 127) {
      char extended[8];
      // 126 and 127 are markers for a length in the next 2 or 8 bytes, high byte first: 0x01 0x2C
      // gives (1 << 8) | 44 = 300.
      const std::size_t bytes = length == 126 ? 2 : 8;
      if (!ReadExact(extended, bytes, limit)) return false;
      length = 0;
      for (std::size_t i = 0; i < bytes; ++i) length = (length << 8) | static_cast<uint8_t>(extended[i]);
    }
    payload.assign(length, '\0');
    return length == 0 || ReadExact(payload.data(), length, limit);
  }

  void SendFrame(uint8_t opcode, const std::string& payload) {
    std::string frame;
    frame.push_back(static_cast<char>(0x80 | opcode));
    const uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    // Up to 125 the length fits beside the mask bit. A payload of 300 bytes takes the second form:
    // 0xFE, 0x01, 0x2C.
    if (payload.size() < 126) {
      frame.push_back(static_cast<char>(0x80 | payload.size()));
    } else if (payload.size() < 65536) {
      frame.push_back(static_cast<char>(0x80 | 126));
      frame.push_back(static_cast<char>(payload.size() >> 8));
      frame.push_back(static_cast<char>(payload.size() & 0xFF));
    } else {
      frame.push_back(static_cast<char>(0x80 | 127));
      for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((payload.size() >> shift) & 0xFF));
    }
    frame.append(reinterpret_cast<const char*>(mask), 4);
    // The protocol requires a client to mask its payload; the key travels in the frame, so a fixed
    // one will do. 'A' (0x41) at index 0 goes out as 0x41 ^ 0x12 = 0x53.
    for (std::size_t i = 0; i < payload.size(); ++i) frame.push_back(static_cast<char>(payload[i] ^ mask[i % 4]));
    WriteAll(frame);
  }

  int _fd = -1;
  bool _open = false;
  bool _eof = false;
};

}  // namespace devtools::testing
