/*
 * Fetches camera pictures over HTTP or HTTPS and keeps the newest one in a frame file, which
 * WebcamReportsAbs is told about. Connect has to succeed first: it parses the URL, prepares the
 * folder, opens the connection and picks the file name. Each Fetch then either sends a GET request
 * or, once the camera has answered with a multipart stream, reads the next picture from that same
 * answer. Picture bytes go into a ".part" file that is renamed when complete. The network code is
 * asynchronous underneath, but Connection::Run blocks the calling thread until one operation ends,
 * so that a deadline or NetworkCancel can break it off.
 */
#include "controls/media/WebcamAccess.h"
#include "platform/wince/HostFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <limits>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "device/FileUtilities.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"

namespace KPN {
namespace Controls {
namespace Webcam {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
// A steady clock, so that setting the device's time neither shortens nor stretches a time-out.
typedef std::chrono::steady_clock Clock;

namespace {

const char kStem[] = "WEBCAM_3E87030E_65B1_412B_BCD6_7EC56955846C_";
const char kAgent[] = "WebCamAgent";
const std::size_t kChunk = 8192;
// A refusal's body is read and dropped up to this size; a larger one ends
// the connection instead.
const std::size_t kMaxDiscard = 64 * 1024;

// Shared by the camera clients of the process: two clients with the same frame number still get
// different files. The first Connect with frame number 2 ends its file name in "2_1", the next in
// "2_2".
std::atomic<unsigned> g_frameFileSequence{0};

// The folder for the frame files: only this user may read what the
// cameras sent. Missing folders above it are made as usual.
bool EnsurePrivateFolder(const std::string& folder) {
  // Builds the path character by character and makes a folder at each slash after the first
  // character and at the end. "/a/b" makes "/a/" with 0755 and then "/a/b" with 0700.
  std::string path;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    path += folder[i];
    const bool last = i + 1 == folder.size() || (i + 2 == folder.size() && folder.back() == '/');
    if ((folder[i] == '/' && i > 0) || i + 1 == folder.size()) {
      if (!wince::MakeHostFolder(path, last ? 0700 : 0755)) return false;
    }
  }
  if (!wince::IsHostDirectory(folder)) return false;
  // Set once more at the end, so that the mode also holds for a folder that was there before.
  return wince::SetHostPermissions(folder, 0700);
}

bool IsAddressLiteral(const std::string& host) {
  boost::system::error_code ec;
  asio::ip::make_address(host, ec);
  return !ec;
}

}  // namespace

// The flag is set before the abort runs: an operation that has not started yet sees the flag in
// Run, one that is under way is reached by the abort. Nothing here clears the flag again, so a
// cancelled object stays cancelled.
void NetworkCancel::Cancel() {
  m_cancelled.store(true);
  std::lock_guard<std::mutex> guard(m_lock);
  // Called with the lock held, so that ~Connection waits in SetAbort until the call is over. The
  // abort function itself must therefore not call Cancel or SetAbort, which would deadlock.
  if (m_abort) m_abort();
}

void NetworkCancel::SetAbort(std::function<void()> abort) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_abort = std::move(abort);
}

// One connection to the camera with the context its operations run on.
struct WebcamAccess::Connection {
  // Declared before the resolver and the streams, which refer to it, so that it is destroyed after
  // them.
  asio::io_context io;
  ssl::context tlsContext{ssl::context::tls_client};
  tcp::resolver resolver{io};
  // Open sets either this or tls, depending on the URL. While the host name is being resolved both
  // are still null.
  std::unique_ptr<beast::tcp_stream> plain;
  std::unique_ptr<beast::ssl_stream<beast::tcp_stream>> tls;
  beast::flat_buffer buffer;
  std::shared_ptr<NetworkCancel> cancel;
  // The connection served a request already (a failure on it may be the
  // camera closing an idle connection).
  bool used = false;

  explicit Connection(std::shared_ptr<NetworkCancel> c) : cancel(std::move(c)) {
    // The aborting thread only posts; the socket is cancelled where the
    // operation runs.
    cancel->SetAbort([this] {
      // The posted job runs inside io.run(), on the thread that waits in Run. If the cancel comes
      // between Run's check of the flag and the start of the operation, the job still runs after
      // that start and cancels it.
      asio::post(io, [this] {
        resolver.cancel();
        if (plain || tls) Lowest().cancel();
      });
    });
  }
  // The abort function holds a pointer to this object. Once SetAbort returns, no other thread is
  // inside it or can enter it.
  ~Connection() { cancel->SetAbort(nullptr); }

  // Needs one of the two streams to exist, so callers that may come earlier check for that first.
  beast::tcp_stream& Lowest() { return tls ? beast::get_lowest_layer(*tls) : *plain; }

  // Runs one asynchronous operation to its end or to the deadline.
  template <class Start>
  beast::error_code Run(Clock::time_point deadline, Start start) {
    if (cancel->IsCancelled()) return asio::error::operation_aborted;
    // Stands as the answer if the handler never gets to run.
    beast::error_code result = asio::error::operation_aborted;
    bool done = false;
    // The deadline is a point in time, not a span: a caller that passes the same one for many
    // reads gives them one time-out together. Without a stream there is nothing to set it on,
    // which is why Open has a timer for the resolver.
    if (plain || tls) Lowest().expires_at(deadline);
    start([&](beast::error_code ec, std::size_t) {
      result = ec;
      done = true;
    });
    // A context that ran out of work counts as stopped, and run() would return at once without
    // this. run() then comes back only when no work is left, so the handler's references to the
    // locals here stay valid.
    io.restart();
    io.run();
    if (!done) return asio::error::operation_aborted;
    // A cancel outranks the result: even an operation that succeeded in the meantime is reported
    // as aborted.
    if (cancel->IsCancelled()) return asio::error::operation_aborted;
    return result;
  }

  template <class Op>
  beast::error_code Stream(Clock::time_point deadline, Op op) {
    return tls ? Run(deadline, [&](auto handler) { op(*tls, handler); })
               : Run(deadline, [&](auto handler) { op(*plain, handler); });
  }
};

struct WebcamAccess::Response {
  // With buffer_body the caller hands in a buffer for each read, so a picture or an endless stream
  // never has to fit into memory as a whole.
  http::response_parser<http::buffer_body> parser;
  Response() {
    parser.header_limit(16 * 1024);
    // Lifts the parser's own limit, which a long stream would reach. The reading methods bound the
    // size themselves, with kMaxDiscard or m_settings.maxPicture.
    parser.body_limit((std::numeric_limits<std::uint64_t>::max)());
  }
};

WebcamAccess::WebcamAccess(std::shared_ptr<WebcamReportsAbs> reports, std::shared_ptr<NetworkCancel> cancel,
                           const Settings& settings)
    : m_reports(std::move(reports)), m_cancel(std::move(cancel)), m_settings(settings) {}

WebcamAccess::~WebcamAccess() { Disconnect(); }

// Returns false in every case, so that callers can write "return Fail(...)". After a cancel the
// failure is only logged, because the operator needs no message about a stop that was asked for.
bool WebcamAccess::Fail(const std::string& why, bool message) {
  KPN_LOG(kq::Logger::Log::Debug, "WebcamAccess") << "Failed: " << why << " (" << m_url.clean << ")\n";
  if (message && !m_cancel->IsCancelled()) SystemMessage::CannotReadFile(m_url.clean, SystemMessage::ActionContinue);
  return false;
}

bool WebcamAccess::Connect(uint32_t frameNumber, const std::string& url, uint8_t authMode) {
  // Has to run before m_frameFile gets its new name, since it removes the files under the old one.
  Disconnect();
  m_frameNumber = frameNumber;
  m_authMode = authMode;
  // 3 means that no scheme is settled yet; SendAndAuthenticate turns it into 0 for Basic or 1 for
  // Digest.
  m_authState = 3;
  m_contentKind = KindUnknown;
  m_haveChallenge = false;
  m_nonceCount = 0;
  m_url = ParseCameraUrl(url);
  if (!m_url.valid) return Fail("not an http or https URL");
  if (!EnsurePrivateFolder(m_settings.folder)) return Fail("no folder for the frame file " + m_settings.folder);
  if (!Open()) return false;
  m_frameFile = m_settings.folder + kStem + std::to_string(frameNumber) + "_" + std::to_string(++g_frameFileSequence);
  m_connected = true;
  // The control learns the file name before the first Fetch can put a picture there.
  m_reports->OnFrameFile(m_frameFile);
  return true;
}

bool WebcamAccess::Open() {
  // The old connection must be gone before the new one is made. Both register their abort function
  // in the same NetworkCancel, and the old destructor would otherwise clear the new one's.
  CloseConnection();
  std::unique_ptr<Connection> c(new Connection(m_cancel));
  // One deadline for resolving, connecting and the TLS handshake together: with a time-out of 5000
  // ms and 2000 ms spent on resolving, 3000 ms are left for the rest.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_settings.timeoutMs);
  tcp::resolver::results_type endpoints;
  {
    // The resolver has no deadline of its own: a timer cancels it.
    asio::steady_timer timer(c->io, deadline);
    timer.async_wait([&](const beast::error_code& ec) {
      if (!ec) c->resolver.cancel();
    });
    const beast::error_code ec = c->Run(deadline, [&](auto handler) {
      c->resolver.async_resolve(m_url.host, m_url.port,
                                [&, handler](const beast::error_code& e, tcp::resolver::results_type r) mutable {
                                  // The pending timer counts as work, so without this io.run()
                                  // would go on until the deadline although the host was found.
                                  timer.cancel();
                                  endpoints = std::move(r);
                                  handler(e, 0);
                                });
    });
    if (ec) return Fail("host " + m_url.host + " not found: " + ec.message());
  }
  if (m_url.secure) {
    beast::error_code ec;
    c->tlsContext.set_verify_mode(ssl::verify_peer, ec);
    c->tlsContext.set_default_verify_paths(ec);
    // The file adds to the system's certificates. If it can't be read, the connection is still
    // tried with those alone, and verification stays on.
    if (!m_settings.caFile.empty()) {
      c->tlsContext.load_verify_file(m_settings.caFile, ec);
      if (ec) {
        KPN_LOG(kq::Logger::Log::Warning, "WebcamAccess") << "CA file " << m_settings.caFile << " not read\n";
      }
    }
    c->tls.reset(new beast::ssl_stream<beast::tcp_stream>(c->io, c->tlsContext));
    SSL* handle = c->tls->native_handle();
    X509_VERIFY_PARAM* param = SSL_get0_param(handle);
    // A wildcard in the certificate has to be a whole label: "*" can match, "cam*" can't.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // An address is compared with the certificate's IP entries, a name with its host names. Only a
    // name is also sent in the TLS hello, as server name indication doesn't allow addresses.
    if (IsAddressLiteral(m_url.host)) {
      X509_VERIFY_PARAM_set1_ip_asc(param, m_url.host.c_str());
    } else {
      X509_VERIFY_PARAM_set1_host(param, m_url.host.c_str(), 0);
      SSL_set_tlsext_host_name(handle, m_url.host.c_str());
    }
  } else {
    c->plain.reset(new beast::tcp_stream(c->io));
  }
  beast::error_code ec = c->Run(deadline, [&](auto handler) {
    c->Lowest().async_connect(endpoints,
                              [handler](const beast::error_code& e, const tcp::endpoint&) mutable { handler(e, 0); });
  });
  if (ec) return Fail("no connection: " + ec.message());
  if (c->tls) {
    ec = c->Run(deadline, [&](auto handler) {
      c->tls->async_handshake(ssl::stream_base::client,
                              [handler](const beast::error_code& e) mutable { handler(e, 0); });
    });
    if (ec) return Fail("TLS handshake: " + ec.message());
  }
  // Handed over only when fully open; after a failure above m_connection stays null, and Exchange
  // takes that as the sign to open again.
  m_connection = std::move(c);
  return true;
}

void WebcamAccess::CloseConnection() {
  // Stream, reader and remainder describe a position in this connection's data and are worthless
  // without it. They are dropped even when there is no connection to close.
  m_stream.reset();
  m_reader.reset();
  m_remainder.clear();
  if (!m_connection) return;
  beast::error_code ignored;
  m_connection->Lowest().socket().close(ignored);
  m_connection.reset();
}

std::string WebcamAccess::AuthorizationFor(bool digest) {
  if (!digest) return BasicAuthorization(m_url.user, m_url.password);
  // Counts one use of the nonce per call, as Digest requires a rising count: the first header for
  // a nonce carries 1. Call it once for each header that is to be sent.
  return DigestAuthorization(m_challenge, m_url.user, m_url.password, "GET", m_url.target, ++m_nonceCount,
                             MakeClientNonce());
}

bool WebcamAccess::Send(const std::string& authorization) {
  http::request<http::empty_body> request{http::verb::get, m_url.target, 11};
  request.set(http::field::host, m_url.host);
  request.set(http::field::user_agent, kAgent);
  request.set(http::field::accept, "*/*");
  request.set(http::field::cache_control, "no-cache");
  request.set(http::field::content_type, "application/x-www-form-urlencoded");
  request.keep_alive(true);
  // One Authorization header, or none.
  if (!authorization.empty()) request.set(http::field::authorization, authorization);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_settings.timeoutMs);
  // The write refers to the local request, which works because Stream returns only after the
  // operation has ended.
  const beast::error_code ec =
      m_connection->Stream(deadline, [&](auto& stream, auto handler) { http::async_write(stream, request, handler); });
  if (ec) m_lastError = "request: " + ec.message();
  return !ec;
}

bool WebcamAccess::ReadHead(Response& response) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_settings.timeoutMs);
  const beast::error_code ec = m_connection->Stream(deadline, [&](auto& stream, auto handler) {
    // The read may take in the start of the body along with the header. Those bytes stay in the
    // connection's buffer, so body reads have to go on with the same buffer.
    http::async_read_header(stream, m_connection->buffer, response.parser, handler);
  });
  if (ec) m_lastError = "answer: " + ec.message();
  return !ec;
}

// Returns true only if the body was read to its end and the camera keeps the connection open, that
// is, if another request can follow on it.
bool WebcamAccess::DiscardBody(Response& response) {
  char scratch[kChunk];
  std::size_t total = 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_settings.timeoutMs);
  while (!response.parser.is_done()) {
    auto& body = response.parser.get().body();
    body.data = scratch;
    body.size = sizeof scratch;
    beast::error_code ec = m_connection->Stream(deadline, [&](auto& stream, auto handler) {
      http::async_read_some(stream, m_connection->buffer, response.parser, handler);
    });
    // Only says that the scratch buffer is full, not that anything failed.
    if (ec == http::error::need_buffer) ec = {};
    if (ec) return false;
    // The parser leaves the unused space in body.size: with 3192 left, 8192 - 3192 = 5000 bytes
    // came in. Eight full chunks make 65536 bytes and still pass the limit; one byte more ends it.
    total += sizeof scratch - body.size;
    if (total > kMaxDiscard) return false;
  }
  return response.parser.keep_alive();
}

bool WebcamAccess::Exchange(std::unique_ptr<Response>& response, const std::string& authorization) {
  // A connection that the camera closed while idle is opened again once;
  // a first try that times out is tried once more before it counts.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A parser takes one message only, so each attempt needs a new one.
    response.reset(new Response);
    // Opens again after the previous attempt closed the connection. A failure to open is final and
    // uses up no second attempt.
    if (!m_connection && !Open()) return false;
    if (Send(authorization) && ReadHead(*response)) {
      m_connection->used = true;
      return true;
    }
    CloseConnection();
    if (m_cancel->IsCancelled()) return false;
    KPN_LOG(kq::Logger::Log::Debug, "WebcamAccess")
        << "Request to " << m_url.clean << " failed (" << m_lastError << "), tried once more\n";
  }
  return false;
}

bool WebcamAccess::SendAndAuthenticate(std::unique_ptr<Response>& response) {
  // A settled scheme goes along at once; Digest reuses the camera's nonce
  // with the next count.
  std::string authorization;
  // While the scheme is unsettled the first request goes without credentials, and the camera's 401
  // brings the challenge.
  if (m_authState == 0 && !m_url.user.empty())
    authorization = AuthorizationFor(false);
  else if (m_authState == 1 && m_haveChallenge)
    authorization = AuthorizationFor(true);
  if (!Exchange(response, authorization)) return Fail("no answer");
  unsigned status = response->parser.get().result_int();
  // In mode 2 the first pass answers with Digest; if that gives 401 again, the second pass uses
  // Basic. Modes 0 and 1 get one pass with their own scheme. A Digest settled earlier may take
  // both passes, to answer a fresh nonce.
  for (int pass = 1; status == 401 && pass <= 2; ++pass) {
    // Copied, because Exchange replaces the response it comes from.
    const std::string challenge(response->parser.get()[http::field::www_authenticate]);
    // A small refusal is read to its end, so that the connection serves
    // the next try.
    if (!DiscardBody(*response)) CloseConnection();
    const bool settledDigest = m_authState == 1;
    bool digest = settledDigest || (m_authState == 3 && (m_authMode == 1 || (m_authMode == 2 && pass == 1)));
    // In mode 2 a camera that offers Basic but not Digest gets Basic at once, without a wasted
    // pass.
    if (m_authMode == 2 && digest && !OffersScheme(challenge, "Digest") && OffersScheme(challenge, "Basic"))
      digest = false;
    if (digest) {
      const DigestChallenge parsed = ParseDigestChallenge(challenge);
      // The count belongs to one nonce. After seven requests with one nonce, a new nonce starts
      // again at 1, while the same nonce goes on with 8.
      if (!m_haveChallenge || parsed.nonce != m_challenge.nonce) m_nonceCount = 0;
      m_challenge = parsed;
      m_haveChallenge = true;
    }
    if (!Exchange(response, AuthorizationFor(digest))) return Fail("no answer");
    status = response->parser.get().result_int();
    if (status == 200) {
      if (m_authState == 3) m_authState = digest ? 1 : 0;
      break;
    }
    // A second pass only for the fallback of mode 2 (Digest refused), or
    // for a settled Digest whose nonce went stale.
    const bool fallback = m_authMode == 2 && m_authState == 3 && digest;
    if (!fallback && !(settledDigest && pass == 1)) break;
  }
  if (status != 200) {
    // A scheme that stops working is settled anew on the next try.
    if (status == 401) m_authState = 3;
    return Fail("answer " + std::to_string(status));
  }
  // The camera answered without asking for credentials, so the mode decides, with 2 taken as
  // Digest. As long as there is no challenge, later Digest requests still go without the header.
  if (m_authState == 3) m_authState = m_authMode == 2 ? 1 : m_authMode;
  return true;
}

bool WebcamAccess::CommitFrame(bool store, std::size_t bytes) {
  const std::string part = m_frameFile + ".part";
  if (!store) return true;
  // An empty picture is no failure: the last whole picture stays in place, and Fetch reports that
  // there is no new image.
  if (bytes == 0) {
    std::remove(part.c_str());
    return true;
  }
  // The picture is whole before the control can see it.
  if (std::rename(part.c_str(), m_frameFile.c_str()) != 0) {
    std::remove(part.c_str());
    return false;
  }
  KPN_LOG(kq::Logger::Log::Debug, "WebcamAccess") << "SaveFile: " << m_frameFile << " " << bytes << " Bytes\n";
  return true;
}

bool WebcamAccess::ReadPicture(Response& response, bool store, std::size_t& stored) {
  std::ofstream out;
  if (store) {
    out.open(m_frameFile + ".part", std::ios::binary | std::ios::trunc);
    if (!out) return Fail("frame file not written");
  }
  char chunk[kChunk];
  std::size_t total = 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_settings.timeoutMs);
  // The body is read to its end even when it isn't stored, because the next request on this
  // connection can only follow after it.
  while (!response.parser.is_done()) {
    auto& body = response.parser.get().body();
    body.data = chunk;
    body.size = sizeof chunk;
    beast::error_code ec = m_connection->Stream(deadline, [&](auto& stream, auto handler) {
      http::async_read_some(stream, m_connection->buffer, response.parser, handler);
    });
    if (ec == http::error::need_buffer) ec = {};
    const std::size_t got = sizeof chunk - body.size;
    total += got;
    // Checked before the chunk is written, so the file never grows past maxPicture.
    if (total > m_settings.maxPicture) ec = http::error::body_limit;
    if (ec) {
      out.close();
      std::remove((m_frameFile + ".part").c_str());
      CloseConnection();
      return Fail("picture not read: " + ec.message());
    }
    if (store) out.write(chunk, static_cast<std::streamsize>(got));
  }
  const bool keep = response.parser.keep_alive();
  if (store) {
    out.close();
    // A failed write leaves its mark on the stream, so this one test after close() covers all the
    // writes and the final flush.
    if (!out || !CommitFrame(true, total)) return Fail("frame file not written");
  }
  if (!keep) CloseConnection();
  stored = store ? total : 0;
  return true;
}

bool WebcamAccess::ReadStreamPicture(bool store, std::size_t& stored) {
  std::ofstream out;
  if (store) {
    out.open(m_frameFile + ".part", std::ios::binary | std::ios::trunc);
    if (!out) return Fail("frame file not written");
  }
  // Without a sink the reader still works through the picture, which brings the stream to the
  // start of the next one.
  const MjpegReader::Sink sink = store ? MjpegReader::Sink([&out](const uint8_t* data, std::size_t size) {
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  })
                                       : MjpegReader::Sink();
  // A picture has the time-out to arrive whole, however the camera trickles it.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_settings.timeoutMs);
  char chunk[kChunk];
  // CloseConnection frees m_stream and m_reader, so the loop must be left right after this call.
  auto failStream = [&](const std::string& why) {
    out.close();
    std::remove((m_frameFile + ".part").c_str());
    CloseConnection();
    return Fail(why);
  };
  for (;;) {
    std::size_t consumed = 0;
    MjpegReader::Result result;
    // Bytes left over from the last picture come first; only when they are used up is the network
    // read again.
    if (!m_remainder.empty()) {
      result = m_reader->Feed(reinterpret_cast<const uint8_t*>(m_remainder.data()), m_remainder.size(), consumed, sink);
      m_remainder.erase(0, consumed);
    } else {
      if (m_stream->parser.is_done()) return failStream("end of stream");
      auto& body = m_stream->parser.get().body();
      body.data = chunk;
      body.size = sizeof chunk;
      beast::error_code ec = m_connection->Stream(deadline, [&](auto& stream, auto handler) {
        http::async_read_some(stream, m_connection->buffer, m_stream->parser, handler);
      });
      if (ec == http::error::need_buffer) ec = {};
      if (ec) return failStream("stream: " + ec.message());
      const std::size_t got = sizeof chunk - body.size;
      result = m_reader->Feed(reinterpret_cast<const uint8_t*>(chunk), got, consumed, sink);
      // If a chunk of 8192 bytes ends the picture after 5000, the other 3192 begin the next one
      // and wait for the next call. The rest is kept only here, so Feed has to take a whole chunk
      // whenever the picture goes on.
      if (result == MjpegReader::FrameDone) m_remainder.assign(chunk + consumed, got - consumed);
    }
    if (result == MjpegReader::Failed) return failStream("stream: " + m_reader->GetError());
    if (result == MjpegReader::FrameDone) break;
    if (Clock::now() >= deadline) return failStream("picture not whole in time");
  }
  const std::size_t bytes = m_reader->FrameSize();
  if (store) {
    out.close();
    if (!out || !CommitFrame(true, bytes)) return failStream("frame file not written");
  }
  stored = store ? bytes : 0;
  return true;
}

bool WebcamAccess::Fetch() {
  // A request counts for one picture. Without one the picture is still read from the camera, but
  // dropped.
  const bool store = m_frameRequested;
  m_frameRequested = false;
  std::size_t stored = 0;
  bool ok = m_connected;
  if (!ok) {
    Fail("not connected", false);
  } else if (m_contentKind == KindStream && m_stream) {
    // Needs m_stream as well as the kind: after CloseConnection the kind is still KindStream, and
    // a new request has to be sent.
    ok = ReadStreamPicture(store, stored);
  } else {
    std::unique_ptr<Response> response;
    ok = SendAndAuthenticate(response);
    if (ok) {
      std::string upper;
      // Copied, as the boundary is still needed after the response has moved into m_stream.
      const std::string type(response->parser.get()[http::field::content_type]);
      const int kind = ClassifyContentType(type, upper);
      if (kind == KindUnknown) {
        SystemMessage::Error("Webcam file type error: Expected image but received " + upper,
                             SystemMessage::ActionContinue);
        // The unwanted body was not read, so the connection can't serve another request.
        CloseConnection();
        ok = Fail("content type " + upper);
      } else if (kind == KindStream) {
        m_contentKind = kind;
        // The parser holds the place in the running answer, so it has to outlive this call for the
        // next Fetch to read on.
        m_stream = std::move(response);
        m_reader.reset(new MjpegReader(MultipartBoundary(type), m_settings.maxPicture));
        m_remainder.clear();
        ok = ReadStreamPicture(store, stored);
      } else {
        m_contentKind = kind;
        ok = ReadPicture(*response, store, stored);
      }
    }
  }
  // A failure cancels any request. After a stream picture that was dropped, the flag is set so
  // that the following one is stored even if nobody asks.
  if (!ok)
    m_frameRequested = false;
  else if (!store && m_contentKind == KindStream)
    m_frameRequested = true;
  // Reported once per Fetch, whatever happened. An empty or dropped picture gives neither an image
  // nor a failure.
  m_reports->OnFetchResult(stored > 0, !ok, m_frameFile);
  return ok;
}

void WebcamAccess::OnFetchFailed() {
  // Comes first, so that the report of the disconnection precedes the one of the stop.
  Disconnect();
  m_reports->OnStopAfterFailure();
}

void WebcamAccess::Disconnect() {
  // Remembered before the flag is cleared: a second call, such as the one from the destructor,
  // cleans up again but reports nothing.
  const bool wasConnected = m_connected;
  m_connected = false;
  m_frameRequested = false;
  CloseConnection();
  if (!m_frameFile.empty()) {
    std::remove(m_frameFile.c_str());
    std::remove((m_frameFile + ".part").c_str());
  }
  if (wasConnected) m_reports->OnDisconnected();
}

std::string WebcamAccess::CaptureName(const std::string& name, int kind) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.find_last_of("/\\");
  // A dot counts only after the last slash: "a.b/pump" has no extension and becomes "a.b/pump.jpg"
  // for a JPEG, while "a/pump.1" stays as it is.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (hasExtension) return name;
  switch (kind) {
    case KindBmp: return name + ".bmp";
    case KindJpeg:
    // The pictures of a stream are saved as JPEG files.
    case KindStream: return name + ".jpg";
    case KindPng: return name + ".png";
    default: return name;
  }
}

bool WebcamAccess::Capture(const std::string& name) {
  const std::string target = CaptureName(name, m_contentKind);
  // Copies the frame file last committed and asks the camera for nothing. Before the first
  // successful Connect there is no file name, and the capture fails with a message.
  if (m_frameFile.empty() || !Utility::CopyFileCreatingPath(m_frameFile, target)) {
    SystemMessage::CannotWriteFile(target, SystemMessage::ActionContinue);
    return false;
  }
  return true;
}

}  // namespace Webcam
}  // namespace Controls
}  // namespace KPN
