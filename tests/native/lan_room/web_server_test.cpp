// The LAN web server on 9526, answered byte for byte. Every case runs on its
// own connection at the same time, so the cases that wait for the 3 s limit
// do not add up.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "assets/brotli_inflate.hpp"
#include "lan_room/web_server.hpp"
#include "support/client_frame.hpp"
#include "support/room_service.hpp"
#include "support/test_assets.hpp"

namespace mirthwick {
namespace {

using test::RawAnswer;

// The length given to ok_head is the full body size even when with_body is false, so a HEAD case
// expects the very head that the matching GET would get, with nothing after it.
std::string ok(const std::string& type, const std::string& body, bool with_body = true) {
  return ok_head(type, body.size()) + (with_body ? body : "");
}

// Head and body joined for the GET cases; the HEAD case with dots expects not_found_head by
// itself.
const std::string not_found = std::string(not_found_head) + std::string(not_found_body);

// A file's brotli stream as embedded in the table.
std::string packed(std::string_view path) {
  // A path that is not in the test table yields an empty string here instead of failing. The
  // stream is copied with its explicit size, since compressed bytes may contain zeros.
  auto file = test::test_assets().find(path);
  return file ? std::string(reinterpret_cast<const char*>(file->brotli.data()), file->brotli.size()) : "";
}

// The length in this head is that of the compressed stream, not of the file it decodes to, and the
// third argument of ok_head selects the brotli form of the head.
std::string br(const std::string& type, const std::string& stream, bool with_body = true) {
  return ok_head(type, stream.size(), true) + (with_body ? stream : "");
}

// Each line in header_lines must bring its own CRLF, because this adds just the CRLF of the blank
// line. For example, get("/join") gives "GET /join HTTP/1.1\r\nHost: x\r\n\r\n", and a header
// without its CRLF would swallow that blank line.
std::string get(const std::string& path, const std::string& header_lines = "", const std::string& method = "GET") {
  return method + " " + path + " HTTP/1.1\r\nHost: x\r\n" + header_lines + "\r\n";
}

// One exchange: the raw bytes to send and the whole byte sequence expected back until the close.
// An empty answer means that the server must close without writing.
struct HttpCase {
  const char* name;
  std::string request;
  std::string answer;
};

// The tests of this suite share one running room service, as they all connect to fixed ports and a
// second instance could not bind them at the same time.
class WebServer : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, not before each test, so anything a test leaves
  // behind in the service is still there for the next one.
  static void SetUpTestSuite() {
    service_ = new test::RoomService();
    service_->start_room();
  }
  static void TearDownTestSuite() {
    // Deleting the service after the last test ends it before the process exits; the pointer is
    // then cleared so that no stale address remains.
    delete service_;
    service_ = nullptr;
  }
  static test::RoomService* service_;
};

test::RoomService* WebServer::service_ = nullptr;

TEST_F(WebServer, AnswersEachRawRequestExactly) {
  using namespace test;
  // With 8000 bytes of padding the head is longer than the 4096 bytes that the server reads for a
  // page request, while the request line still lies within them.
  const std::string big_header = "X-Pad: " + std::string(8000, 'a') + "\r\n";
  // The expected answers fix an order of steps: the test for dots looks at the raw path before the
  // query, so "/?x=.." and "/%2e%2e/index.html" get the page while "/a..b.js" gets the 404. A path
  // with no file gets the index page, and its type need not fit the body: "/missing.js" carries it
  // as text/javascript, "/x.mp3" as text/html. The cases that stop short or stay silent are the
  // slow ones, as they run into the 3 s limit.
  const std::vector<HttpCase> cases = {
      {"root", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", ok("text/html", index_html)},
      {"root with the ws query", "GET /?ws=ws://10.231.0.2:9527 HTTP/1.1\r\n\r\n", ok("text/html", index_html)},
      {"HEAD of the root", "HEAD / HTTP/1.1\r\n\r\n", ok("text/html", index_html, false)},
      {"index.html", "GET /index.html HTTP/1.1\r\n\r\n", ok("text/html", index_html)},
      {"index", "GET /index HTTP/1.1\r\n\r\n", ok("text/html", index_html)},
      {"script bundle", "GET /assets/index-CjS20kma.js HTTP/1.1\r\n\r\n", ok("text/javascript", bundle_js)},
      {"style sheet", "GET /assets/index-5uYGlYbS.css HTTP/1.1\r\n\r\n", ok("text/css", style_css)},
      {"recording", "GET /assets/dice-raw-DjMVdAO5.mp3 HTTP/1.1\r\n\r\n", ok("audio/mpeg", dice_mp3)},
      {"icon", "GET /app-icon.png HTTP/1.1\r\n\r\n", ok("image/png", icon_png)},
      {"HEAD of a file", "HEAD /app-icon.png HTTP/1.1\r\n\r\n", ok("image/png", icon_png, false)},
      {"no file: /join", "GET /join HTTP/1.1\r\n\r\n", ok("text/html", index_html)},
      {"no file: /ws", "GET /ws HTTP/1.1\r\n\r\n", ok("text/html", index_html)},
      {"no file: /x.mp3", "GET /x.mp3 HTTP/1.1\r\n\r\n", ok("text/html", index_html)},
      {"no file with a script suffix", "GET /missing.js HTTP/1.1\r\n\r\n", ok("text/javascript", index_html)},
      {"POST", "POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", std::string(method_not_allowed_answer)},
      {"OPTIONS", "OPTIONS / HTTP/1.1\r\n\r\n", std::string(method_not_allowed_answer)},
      {"PUT", "PUT /index.html HTTP/1.1\r\n\r\n", std::string(method_not_allowed_answer)},
      {"lower-case get", "get / HTTP/1.1\r\n\r\n", std::string(method_not_allowed_answer)},
      {"empty first line", "\r\nGET / HTTP/1.1\r\n\r\n", std::string(method_not_allowed_answer)},
      {"dots before the query", "GET /../x HTTP/1.1\r\n\r\n", not_found},
      {"dots inside a name", "GET /a..b.js HTTP/1.1\r\n\r\n", not_found},
      {"dots before a query", "GET /a..b?x=1 HTTP/1.1\r\n\r\n", not_found},
      {"HEAD with dots", "HEAD /../x HTTP/1.1\r\n\r\n", std::string(not_found_head)},
      {"dots only in the query", "GET /?x=.. HTTP/1.1\r\n\r\n", ok("text/html", index_html)},
      {"escaped dots pass the dot test", "GET /%2e%2e/index.html HTTP/1.1\r\n\r\n", ok("text/html", index_html)},
      {"escaped blank", "GET /assets/a%20b.mp3 HTTP/1.1\r\n\r\n", ok("text/html", index_html)},
      {"escaped letter finds the file", "GET /assets/index-CjS20kma%2Ejs HTTP/1.1\r\n\r\n",
       ok("text/javascript", bundle_js)},
      {"double slash in front", "GET //assets/index-5uYGlYbS.css HTTP/1.1\r\n\r\n", ok("text/css", style_css)},
      {"double slash inside", "GET /assets//index-5uYGlYbS.css HTTP/1.1\r\n\r\n", ok("text/css", style_css)},
      {"backslash separator", "GET /assets\\index-5uYGlYbS.css HTTP/1.1\r\n\r\n", ok("text/css", style_css)},
      {"method alone", "GET\r\n\r\n", ok("text/html", index_html)},
      {"tab between method and path", "GET\t/assets/index-5uYGlYbS.css HTTP/1.1\r\n\r\n", ok("text/css", style_css)},
      {"a head that stops short, answered at 3 s: a fragment of a method", "GE", std::string(method_not_allowed_answer)},
      {"a head that stops short, answered at 3 s: a fragment of a path", "GET /ass", ok("text/html", index_html)},
      {"upgrade header without the blank", "GET /ws HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade:websocket\r\n"
                                           "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
       ok("text/html", index_html)},
      {"oversized request answered from its first line",
       "GET /assets/index-5uYGlYbS.css HTTP/1.1\r\n" + big_header + "\r\n", ok("text/css", style_css)},
      {"two pipelined requests get one answer",
       "GET /assets/index-5uYGlYbS.css HTTP/1.1\r\n\r\nGET /app-icon.png HTTP/1.1\r\n\r\n", ok("text/css", style_css)},
      {"keep-alive gets one answer", "GET /index.html HTTP/1.1\r\nConnection: keep-alive\r\n\r\n",
       ok("text/html", index_html)},
      {"a silent client is closed after 3 s without an answer", "", ""},
  };
  // The 405 cases compare the server's answer with this same constant, so a change to its text
  // would pass unnoticed there; the fixed size catches one that alters the length.
  EXPECT_EQ(method_not_allowed_answer.size(), 73u);
  std::vector<std::future<RawAnswer>> answers;
  for (const auto& c : cases) {
    // std::launch::async puts each exchange on its own thread. The default policy may defer the
    // call until get(), and the 3 s cases would then run one after another. Capturing c by
    // reference is sound because it names an element of cases, which is const and outlives the
    // futures.
    answers.push_back(std::async(std::launch::async, [&c] { return raw_exchange(9526, c.request); }));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The futures were pushed in the order of cases, so index i pairs an answer with its case. The
    // checks below are EXPECT, not ASSERT, so one wrong answer does not hide the results of the
    // others.
    RawAnswer a = answers[i].get();
    EXPECT_FALSE(a.timed_out) << cases[i].name << ": the server did not close the connection";
    EXPECT_EQ(a.bytes, cases[i].answer) << cases[i].name;
  }
}

TEST_F(WebServer, SendsTheEmbeddedBrotliAsItIsToAClientThatTakesIt) {
  using namespace test;
  // The stream comes from the same table that the server answers from, so the comparison shows
  // that it is sent unchanged and not compressed anew.
  const std::string game = packed("assets/game-Bq2xR0aa.js");
  // These two conditions keep the cases meaningful: the script must have a clearly smaller stream,
  // so that the compressed and plain answers differ, and the icon must have one at least as large
  // as the file, so that it exercises the choice of the plain form.
  ASSERT_LT(game.size() * 2, game_js.size()) << "the fixture must compress well";
  ASSERT_GE(packed("app-icon.png").size(), icon_png.size()) << "the fixture must not compress";
  const std::string script = "/assets/game-Bq2xR0aa.js";
  const std::string browser = "Accept-Encoding: gzip, deflate, br\r\n";
  const std::string type = "text/javascript";
  // Whether the index page shrinks depends on the fixture, so its expected answer is worked out by
  // the same size comparison. In the case with padding, 5000 bytes stand before Accept-Encoding,
  // which puts that header past byte 4096, and the server answers as if the client had not sent
  // it.
  const std::vector<HttpCase> cases = {
      {"a browser's list", get(script, browser), br(type, game)},
      {"br alone, upper case", get(script, "ACCEPT-ENCODING: BR\r\n"), br(type, game)},
      {"the wildcard", get(script, "Accept-Encoding: *\r\n"), br(type, game)},
      {"no Accept-Encoding", get(script), ok(type, game_js)},
      {"gzip only", get(script, "Accept-Encoding: gzip\r\n"), ok(type, game_js)},
      {"br refused with q=0", get(script, "Accept-Encoding: gzip, br;q=0\r\n"), ok(type, game_js)},
      {"HEAD with br", get(script, browser, "HEAD"), br(type, game, false)},
      {"HEAD without br", get(script, "", "HEAD"), ok(type, game_js, false)},
      {"a path with no file gets the page's own encoding", get("/join", browser),
       packed("index.html").size() < index_html.size() ? br("text/html", packed("index.html"))
                                                        : ok("text/html", index_html)},
      {"a file whose stream is no smaller goes plain", get("/app-icon.png", browser), ok("image/png", icon_png)},
      {"Accept-Encoding beyond the 4096 bytes read is not seen",
       get(script, "X-Pad: " + std::string(5000, 'a') + "\r\n" + browser), ok(type, game_js)},
      {"404 stays plain", get("/../x", browser), not_found},
      {"405 stays plain", get("/", browser, "POST"), std::string(method_not_allowed_answer)},
  };
  // As in the test above, the exchanges run at once and the answers are collected by index.
  std::vector<std::future<RawAnswer>> answers;
  for (const auto& c : cases) {
    answers.push_back(std::async(std::launch::async, [&c] { return raw_exchange(9526, c.request); }));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    RawAnswer a = answers[i].get();
    EXPECT_FALSE(a.timed_out) << cases[i].name;
    EXPECT_EQ(a.bytes, cases[i].answer) << cases[i].name;
  }
}

TEST_F(WebServer, ABrotliBodyDecodesToTheFileByteForByte) {
  RawAnswer a = test::raw_exchange(9526, get("/assets/game-Bq2xR0aa.js", "Accept-Encoding: br\r\n"));
  // The first blank line ends the head. Later matches would not matter, as compressed data may
  // hold the same four bytes by chance.
  const std::size_t body_start = a.bytes.find("\r\n\r\n");
  // Must stop the test on failure: npos + 4 wraps around to 3, and the lines below would take
  // nearly the whole answer as the body.
  ASSERT_NE(body_start, std::string::npos);
  // A view into a.bytes, skipping the four bytes of the blank line, so a has to stay alive and
  // unchanged until the decoding is done.
  const std::string_view body = std::string_view(a.bytes).substr(body_start + 4);
  auto decoded = brotli_inflate({reinterpret_cast<const unsigned char*>(body.data()), body.size()});
  // Checked with ASSERT because the next line dereferences the result, which is empty when the
  // stream does not decode.
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, test::game_js);
}

// The client reads only after a pause, through a small receive window, so the
// server's socket cannot take the answer at once and the rest goes out later.
TEST_F(WebServer, AnAnswerLargerThanTheSocketTakesArrivesWhole) {
  // HEAD runs through the same slow client and must yield the head of the large file with no body,
  // even though that head states the full length.
  for (const std::string method : {"GET", "HEAD"}) {
    boost::asio::io_context io;
    tcp::socket socket(io);
    // The socket is opened by hand so that the receive buffer can be set before connect: TCP
    // settles its window scaling in the handshake, and a smaller buffer set later might not hold
    // the server back.
    socket.open(tcp::v4());
    socket.set_option(boost::asio::socket_base::receive_buffer_size(4096));
    socket.connect(tcp::endpoint(boost::asio::ip::make_address(test::lan_address), 9526));
    boost::asio::write(socket, boost::asio::buffer(get("/assets/large-Pw3mK1ab.mp3", "", method)));
    // Gives the server time to fill the buffers on both sides while nothing is being read; reading
    // at once would drain them and could let the whole answer go out in one piece.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string bytes;
    boost::system::error_code ec;
    // Each pass of the loop below appends what one read delivered. On the pass that sets ec the
    // read returns 0, so nothing stale from chunk is added.
    std::array<char, 65536> chunk;
    while (!ec) bytes.append(chunk.data(), socket.read_some(boost::asio::buffer(chunk), ec));
    // End of stream means that the server closed in order after its last byte. A reset would show
    // up here as a different error, even if the bytes before it were right.
    EXPECT_EQ(ec, boost::asio::error::eof) << method;
    EXPECT_EQ(bytes, ok("audio/mpeg", test::large_mp3, method == "GET")) << method;
  }
}

// A client of 9526 that writes its request in two parts, 50 ms apart, as a
// proxy or the tunnel may pass it on.
class SplitClient {
 public:
  // Connects, sends request[0, split), waits and sends the rest, so both parts have been written
  // when the constructor returns. split must not exceed the request's size, or substr throws; a
  // split equal to the size leaves an empty second write.
  SplitClient(const std::string& request, std::size_t split) : socket_(io_) {
    socket_.connect(tcp::endpoint(boost::asio::ip::make_address(test::lan_address), 9526));
    // Without this, the kernel may hold back a small second write until the first one is
    // acknowledged, which would blur the 50 ms gap.
    socket_.set_option(tcp::no_delay(true));
    timeval limit{6, 0};  // so that a server that neither answers nor closes fails the test
    ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    boost::asio::write(socket_, boost::asio::buffer(request.substr(0, split)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    boost::asio::write(socket_, boost::asio::buffer(request.substr(split)));
  }
  // Writes further bytes on the same connection, for use after the handshake; the bytes must
  // already be a complete client frame, as nothing is added here.
  void send(const std::string& bytes) { boost::asio::write(socket_, boost::asio::buffer(bytes)); }
  // Reads until `enough` says so or the stream ends; all read so far.
  template <class Enough>
  const std::string& read_until(Enough enough) {
    // The predicate is asked before the first receive, with all the bytes gathered by earlier
    // calls, so a call whose condition already holds returns without waiting.
    std::array<char, 65536> chunk;
    while (!enough(read_)) {
      // Calls recv on the native handle so that the SO_RCVTIMEO set in the constructor can end the
      // wait; a blocking read through Asio would go on waiting after such a timeout.
      const auto n = ::recv(socket_.native_handle(), chunk.data(), chunk.size(), 0);
      // Zero is an orderly close and a negative value is an error or the 6 s timeout. All of them
      // end the loop alike, and the caller sees the difference just in what has been read.
      if (n <= 0) break;
      read_.append(chunk.data(), static_cast<std::size_t>(n));
    }
    // The reference is to the member, so it stays valid while the client lives, but its contents
    // grow with the next call; a caller that needs a snapshot copies it.
    return read_;
  }

 private:
  // Declared before socket_, which is built on it: members are constructed in this order and
  // destroyed in reverse, so the socket goes first.
  boost::asio::io_context io_;
  tcp::socket socket_;
  std::string read_;
};

// Page requests whose lines end in CRLF, in a bare LF (which HTTP/1.1 lets a
// server take), or in both; each ends with its blank line.
struct HeadCase {
  const char* name;
  std::string head;
};
// In each entry the line before the blank one is the Host line; the split test below finds it by
// searching for "Host" to place its splits.
const std::vector<HeadCase> page_heads = {
    {"CRLF", "GET /?ws=ws://10.231.0.2:9527 HTTP/1.1\r\nHost: x\r\n\r\n"},
    {"LF", "GET /?ws=ws://10.231.0.2:9527 HTTP/1.1\nHost: x\n\n"},
    {"CRLF then a bare LF", "GET /?ws=ws://10.231.0.2:9527 HTTP/1.1\r\nHost: x\r\n\n"},
    {"LF then a CRLF", "GET /?ws=ws://10.231.0.2:9527 HTTP/1.1\nHost: x\n\r\n"},
};

TEST(RequestHead, IsCompleteOnceItsBlankLineIsInHoweverItIsSplit) {
  // Stands in for one socket read: the bytes go into the free space and add() then reports how
  // many arrived. The copy is not checked against the room left, so the heads used here have to
  // fit.
  const auto fill = [](RequestHead& head, std::string_view bytes) {
    std::memcpy(head.free_space().data(), bytes.data(), bytes.size());
    head.add(bytes.size());
  };
  for (const auto& c : page_heads) {
    // Runs from 0 to the full size inclusive, so an empty first read and an empty second read are
    // covered too.
    for (std::size_t at = 0; at <= c.head.size(); ++at) {
      RequestHead head;
      fill(head, std::string_view(c.head).substr(0, at));
      // Every shorter prefix must count as incomplete, even one that lacks just the last LF; being
      // done too early would cut the head off.
      EXPECT_EQ(head.complete(), at == c.head.size()) << c.name << ", first read of " << at << " bytes";
      fill(head, std::string_view(c.head).substr(at));
      // At the last split this second read adds zero bytes, and a head that was already complete
      // has to stay so.
      EXPECT_TRUE(head.complete()) << c.name << ", split at " << at;
    }
    RequestHead byte_by_byte;
    for (char b : c.head) fill(byte_by_byte, std::string_view(&b, 1));
    EXPECT_TRUE(byte_by_byte.complete()) << c.name << ", a byte a read";
  }
  // A CR does not end a line by itself. In "\n\r" the blank line still lacks its LF, and in
  // "\r\r\n" the LF ends the request line after a stray CR, so no blank line has come yet.
  for (std::string_view unfinished : {"GET / HTTP/1.1\r\nHost: x\r\n", "GET / HTTP/1.1\nHost: x\n", "GET / HTTP/1.1\n\r",
                                      "GET / HTTP/1.1\r\r\n", "GET / HTTP/1.1\r\n\r\r"}) {
    RequestHead head;
    fill(head, unfinished);
    EXPECT_FALSE(head.complete()) << testing::PrintToString(std::string(unfinished));
  }
}

TEST_F(WebServer, ARequestHeadSplitInTwoIsReadToItsBlankLine) {
  const std::string upgrade = get("/ws", "Connection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                                         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n");
  struct Split {
    std::string name;
    std::string request;
    std::size_t at;
  };
  // The positions are computed from the text: + 2 steps over the first CRLF, + 3 cuts the header
  // value into "web" and "socket", and size() - 1 holds back just the final LF.
  const std::vector<Split> upgrades = {
      {"upgrade after its first line", upgrade, upgrade.find("\r\n") + 2},
      {"upgrade inside its Upgrade header", upgrade, upgrade.find("websocket") + 3},
      {"upgrade inside its blank line", upgrade, upgrade.size() - 1},
  };
  for (const auto& c : upgrades) {
    SplitClient client(c.request, c.at);
    // Waits for the end of the handshake answer; an upgraded connection stays open, so reading
    // until the close would last until the timeout.
    const auto head_read = [](const std::string& r) { return r.find("\r\n\r\n") != std::string::npos; };
    const std::string head = client.read_until(head_read);
    // rfind with position 0 can match at the very start alone, so this tests for a prefix. On a
    // failure the loop goes on to the next split, as there is no relay to talk to on this
    // connection.
    if (head.rfind("HTTP/1.1 101", 0) != 0) {
      ADD_FAILURE() << c.name << ": " << head.substr(0, head.find("\r\n"));
      continue;
    }
    // Then it is in the relay: its own text comes back, unmasked.
    client.send(client_frame(0x81, c.name));
    // A server frame carries no mask, and a single length byte is enough while the names stay
    // below 126 bytes. "upgrade after its first line" is 28 bytes long, so the frame is 0x81, 28
    // and the text.
    const std::string text_frame = std::string("\x81") + static_cast<char>(c.name.size()) + c.name;
    // Compares the end of the data, because the handshake answer still stands in front of the
    // frame in what the client has gathered.
    const std::string& all = client.read_until([&](const std::string& r) { return r.ends_with(text_frame); });
    EXPECT_TRUE(all.ends_with(text_frame)) << c.name << ": not relayed";
  }
  // Each page head split inside its method, inside its path, and at every
  // byte of its last line and blank line; all at once.
  std::vector<Split> pages;
  for (const auto& h : page_heads) {
    const std::size_t last_line = h.head.rfind("Host");
    // Split 2 sends "GE" first, and split 6 sends "GET /?", so the server's first read may hold
    // half a method or half a path.
    std::vector<std::size_t> splits = {2, 6};
    // Stops before size(), which leaves at least one byte of the head for the second write.
    for (std::size_t at = last_line; at < h.head.size(); ++at) splits.push_back(at);
    for (std::size_t at : splits) pages.push_back({std::string(h.name) + " split at " + std::to_string(at), h.head, at});
  }
  using Clock = std::chrono::steady_clock;
  std::vector<std::future<std::pair<std::string, Clock::duration>>> answers;
  for (const auto& c : pages) {
    // Each thread owns its client, so the 50 ms pauses overlap instead of adding up. c refers into
    // pages, which is complete by now; growing it after this point could move its elements.
    answers.push_back(std::async(std::launch::async, [&c] {
      SplitClient client(c.request, c.at);
      // Started after the constructor, thus after the second part was written, so the 50 ms pause
      // is not counted.
      const auto sent = Clock::now();
      // A predicate that is never satisfied reads until the server closes, so the time measured
      // includes the close and any extra bytes after the answer would show up in it.
      std::string answer = client.read_until([](const std::string&) { return false; });
      return std::pair{std::move(answer), Clock::now() - sent};
    }));
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    auto [answer, took] = answers[i].get();
    EXPECT_EQ(answer, ok("text/html", test::index_html)) << pages[i].name;
    // Answered on its blank line, not when the server's 3 s for a head run out.
    EXPECT_LT(took, std::chrono::seconds(2)) << pages[i].name;
  }
}

// Bytes with every CRLF turned into a bare LF.
std::string bare_lf(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Drops a CR that has an LF right after it; the LF is kept on the next pass. "a\r\nb" becomes
    // "a\nb". A CR elsewhere stays, and at the last byte substr yields one character, which never
    // equals the pair.
    if (text.substr(at, 2) != "\r\n") out.push_back(text[at]);
  }
  return out;
}

// Whether `bytes` hold one whole HTTP response and nothing after it.
bool is_one_whole_response(const std::string& bytes) {
  namespace http = boost::beast::http;
  // put_eof is not called on this parser, so a response whose body would run to the end of the
  // stream never counts as done: the answer has to state its own length.
  http::response_parser<http::string_body> parser;
  // Without eager, put would return after the header and leave the body unread, so a response with
  // a body would look unfinished.
  parser.eager(true);
  boost::system::error_code ec;
  const std::size_t used = parser.put(boost::asio::buffer(bytes), ec);
  // is_done rejects a body that was cut short, and the byte count rejects anything that follows
  // the response.
  return !ec && parser.is_done() && used == bytes.size();
}

// An upgrade that the handshake cannot read gets a 400 as one that it reads
// and refuses does (a 426 for another protocol version), and then the close;
// on either port, and never silence.
TEST_F(WebServer, AMalformedUpgradeIsAnsweredBeforeItsClose) {
  // The head is kept in pieces, so that each case leaves out, alters or adds one piece and
  // otherwise stays a valid upgrade.
  const std::string first = "GET /ws HTTP/1.1\r\n";
  const std::string host = "Host: x\r\n";
  const std::string upgrade = "Connection: Upgrade\r\nUpgrade: websocket\r\n";
  const std::string key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  const std::string version = "Sec-WebSocket-Version: 13\r\n";
  const std::string whole = first + host + upgrade + version + key + "\r\n";
  // status_line is compared as a prefix; the rest of the answer is judged by
  // is_one_whole_response, so the wording of its headers and body is left open.
  struct Malformed {
    const char* name;
    std::string head;
    std::string status_line;
  };
  const std::string bad = "HTTP/1.1 400 Bad Request\r\n";
  const std::string upgrade_required = "HTTP/1.1 426 Upgrade Required\r\n";
  // A mix of line endings is refused even though a page request may use it. In the case beyond 8
  // KiB, 9000 bytes of padding exceed 8192 by themselves. The version case has valid syntax and
  // therefore expects 426, not 400.
  const std::vector<Malformed> cases = {
      {"every line ends in a bare LF", bare_lf(whole), bad},
      {"a CRLF request line, then bare LF lines", first + bare_lf(host + upgrade + version + key + "\r\n"), bad},
      {"CRLF lines, then a bare LF blank line", first + host + upgrade + version + key + "\n", bad},
      {"bare LF lines, then a CRLF blank line", bare_lf(first + host + upgrade + version + key) + "\r\n", bad},
      {"one bare LF line among CRLF ones", first + bare_lf(host) + upgrade + version + key + "\r\n", bad},
      {"a header line without a colon", first + host + upgrade + "Broken line\r\n" + version + key + "\r\n", bad},
      {"a request line without a version", "GET /ws\r\n" + host + upgrade + version + key + "\r\n", bad},
      {"a body on the upgrade", first + host + upgrade + version + key + "Content-Length: 5\r\n\r\nhello", bad},
      {"a head beyond 8 KiB", first + host + upgrade + "X-Pad: " + std::string(9000, 'a') + "\r\n" + version + key +
                                  "\r\n", bad},
      {"no key", first + host + upgrade + version + "\r\n", bad},
      {"no Host", first + upgrade + version + key + "\r\n", bad},
      {"another protocol version", first + host + upgrade + "Sec-WebSocket-Version: 12\r\n" + key + "\r\n",
       upgrade_required},
  };
  // Labels one exchange and points to its case in cases, which must not be changed while these
  // pointers are in use. Entries are pushed together with the futures, so one index serves both
  // lists.
  struct Sent {
    std::string name;
    const Malformed* c;
  };
  std::vector<Sent> sent;
  std::vector<std::future<RawAnswer>> answers;
  for (const auto& c : cases) {
    for (std::uint16_t port : {9526, 9527}) {
      sent.push_back({std::string(c.name) + " on " + std::to_string(port), &c});
      // port is captured by value because the loop variable is gone by the time the thread may
      // read it, whereas c names an element that lives on in the vector.
      answers.push_back(std::async(std::launch::async, [&c, port] { return test::raw_exchange(port, c.head); }));
    }
  }
  for (std::size_t i = 0; i < sent.size(); ++i) {
    RawAnswer a = answers[i].get();
    EXPECT_FALSE(a.timed_out) << sent[i].name << ": the server did not close the connection";
    EXPECT_TRUE(a.bytes.starts_with(sent[i].c->status_line))
        << sent[i].name << ": " << testing::PrintToString(a.bytes.substr(0, a.bytes.find("\r\n")));
    // Checked along with the status line, as a prefix alone would also match an answer that was
    // cut off by the close.
    EXPECT_TRUE(is_one_whole_response(a.bytes)) << sent[i].name << ": " << testing::PrintToString(a.bytes);
  }
}

TEST_F(WebServer, AnUpgradeOnAnyPathJoinsTheRelay) {
  // All four clients join before anything is sent, since a client that joined later could miss the
  // message.
  auto root = test::join_relay(9526, "/", "root");
  auto ws = test::join_relay(9526, "/ws?room=1&token=x", "ws");
  auto other = test::join_relay(9526, "/x", "other");
  auto relay_port = test::join_relay(9527, "/anything", "relay");
  root->send("{\"type\":\"JOIN\"}");
  // The list holds the sender itself and a client on 9527: the relay returns a message to the one
  // who sent it, and both ports lead to the same room.
  for (auto* c : {&root, &ws, &other, &relay_port}) EXPECT_TRUE(test::read_until(**c, "{\"type\":\"JOIN\"}"));
}

}  // namespace
}  // namespace mirthwick
