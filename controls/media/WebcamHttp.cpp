/*
 * Turns camera text into values the HTTP client can use, and cuts pictures out of stream bytes.
 * The text functions keep no state: a URL is split into its parts, a WWW-Authenticate value
 * becomes a DigestChallenge, and that challenge with the URL's user, password and target becomes
 * an Authorization value. MjpegReader does keep state between calls. Feed moves through the bytes
 * and lets the handler of the current state take one byte or one run, so a line, marker or length
 * may be split across pieces. After FrameDone the caller feeds the bytes from consumed on again,
 * as they belong to the next picture.
 */
#include "controls/media/WebcamHttp.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace KPN {
namespace Controls {
namespace Webcam {

namespace {

// Changes bytes in place and so keeps the length. Callers rely on this: an offset found in the
// lowered copy is used on the original text. The cast to unsigned char is needed because
// std::tolower is undefined for negative values.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
  return text.substr(b, e - b);
}

// Returns -1 for a character that is no hex digit, which lets DecodePercent tell it from the digit
// 0.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char kHex[] = "0123456789abcdef";

std::string Hex(const unsigned char* bytes, std::size_t size) {
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

}  // namespace

// Decodes in one pass, so "%2541" gives "%41" and not "A". A '%' without two hex digits after it
// stays as it is: "100%" and "%4g" come back unchanged.
std::string DecodePercent(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string EncodeUserInfo(const std::string& text) {
  // Unreserved characters and the sub-delimiters stay; ':' would split the
  // user from the password and '@' end the userinfo, so both are encoded.
  static const char kKeep[] = "-._~!$&'()*+,;=";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || std::strchr(kKeep, c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // kHex is lower case, so the digits are raised here: '/' (0x2F) becomes "%2F". The unsigned
      // loop variable keeps the index within 0 to 15 for bytes above 127 too.
      out += static_cast<char>(std::toupper(kHex[c >> 4]));
      out += static_cast<char>(std::toupper(kHex[c & 15]));
    }
  }
  return out;
}

CameraUrl ParseCameraUrl(const std::string& url) {
  CameraUrl result;
  const std::size_t schemeEnd = url.find("://");
  const std::size_t authorityStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
  std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string::npos) authorityEnd = url.size();
  std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
  // The last '@' ends the userinfo: a password may hold an unencoded '@'.
  const std::size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    const std::string userinfo = authority.substr(0, at);
    // The first ':' splits user from password, so a password may hold further colons. Splitting
    // comes before decoding, so that an encoded "%3A" in the user name is not taken for the
    // separator.
    const std::size_t colon = userinfo.find(':');
    result.user = DecodePercent(userinfo.substr(0, colon));
    if (colon != std::string::npos) result.password = DecodePercent(userinfo.substr(colon + 1));
    result.hasCredentials = true;
    authority = authority.substr(at + 1);
  }
  // Set before the first early return, so that a message can show an invalid URL without its
  // userinfo.
  result.clean = url.substr(0, authorityStart) + authority + url.substr(authorityEnd);
  if (schemeEnd == std::string::npos) return result;
  result.scheme = Lower(url.substr(0, schemeEnd));
  if (result.scheme != "http" && result.scheme != "https") return result;
  result.secure = result.scheme == "https";
  // Host and port; an IPv6 literal is written in brackets.
  std::string host = authority, port;
  if (!host.empty() && host[0] == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string::npos) return result;
    // "[::1]:8080" gives host "::1" and port "8080". Text after the bracket that does not start
    // with ':' makes the URL invalid.
    if (close + 1 < host.size()) {
      if (host[close + 1] != ':') return result;
      port = host.substr(close + 2);
    }
    host = host.substr(1, close - 1);
  } else {
    const std::size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
    }
  }
  if (host.empty()) return result;
  if (port.empty()) port = result.secure ? "443" : "80";
  // The length and digit tests must come before std::stoul, which throws on text without a number
  // or on a value out of range. Five digits can still exceed 65535, hence the last test.
  if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      std::stoul(port) == 0 || std::stoul(port) > 65535)
    return result;
  result.host = host;
  result.port = port;
  std::string target = url.substr(authorityEnd);
  // A fragment is not sent to a server, so it is left out of the target.
  const std::size_t fragment = target.find('#');
  if (fragment != std::string::npos) target = target.substr(0, fragment);
  if (target.empty() || target[0] != '/') target = "/" + target;
  result.target = target;
  result.valid = true;
  return result;
}

bool InsertCredentials(const std::string& url, const std::string& user, const std::string& password, std::string& out) {
  // The search runs on an upper-case copy of equal length, so the position also fits url, whose
  // own spelling is kept in out. When no prefix is found, out is left untouched.
  const std::string upper = Upper(url);
  std::size_t at = upper.find("HTTP://");
  std::size_t prefix = 7;
  if (at == std::string::npos) {
    at = upper.find("HTTPS://");
    prefix = 8;
  }
  if (at == std::string::npos) return false;
  const std::size_t rest = at + prefix;
  out = url.substr(0, rest) + EncodeUserInfo(user) + ":" + EncodeUserInfo(password) + "@" + url.substr(rest);
  return true;
}

std::string Base64(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v =
        (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint32_t(uint8_t(bytes[i + 2]));
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left over, or none. They are padded with zero bits: "Ma" gives "TWE=",
  // while "M" alone gives "TQ==".
  const std::size_t left = bytes.size() - i;
  if (left) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (left == 2) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string BasicAuthorization(const std::string& user, const std::string& password) {
  return "Basic " + Base64(user + ":" + password);
}

// Goes on past hits inside longer words: "Digestive" does not offer "Digest", because a blank,
// tab, comma or the end of the text must follow the name.
bool OffersScheme(const std::string& header, const std::string& scheme) {
  const std::string lower = Lower(header), wanted = Lower(scheme);
  for (std::size_t at = lower.find(wanted); at != std::string::npos; at = lower.find(wanted, at + 1)) {
    const bool startsWord = at == 0 || lower[at - 1] == ' ' || lower[at - 1] == ',' || lower[at - 1] == '\t';
    const std::size_t end = at + wanted.size();
    const bool endsWord = end == lower.size() || lower[end] == ' ' || lower[end] == '\t' || lower[end] == ',';
    if (startsWord && endsWord) return true;
  }
  return false;
}

// Without the word "digest" the returned challenge has all its strings empty. When a parameter is
// repeated, the later value replaces the earlier one.
DigestChallenge ParseDigestChallenge(const std::string& header) {
  DigestChallenge challenge;
  const std::string lower = Lower(header);
  std::size_t i = lower.find("digest");
  if (i == std::string::npos) return challenge;
  i += 6;
  // auth-param = token "=" ( token / quoted-string ), separated by commas.
  while (i < header.size()) {
    while (i < header.size() && (header[i] == ' ' || header[i] == ',' || header[i] == '\t')) ++i;
    const std::size_t nameStart = i;
    while (i < header.size() && header[i] != '=' && header[i] != ',' && header[i] != ' ') ++i;
    const std::string name = Lower(header.substr(nameStart, i - nameStart));
    while (i < header.size() && header[i] == ' ') ++i;
    if (i >= header.size() || header[i] != '=') {
      // A new scheme (a second challenge) ends this one.
      if (!name.empty() && i < header.size() && header[i] == ' ') break;
      continue;
    }
    ++i;
    while (i < header.size() && header[i] == ' ') ++i;
    std::string value;
    if (i < header.size() && header[i] == '"') {
      ++i;
      while (i < header.size() && header[i] != '"') {
        // A backslash takes the next character literally, so an escaped quote does not end the
        // value.
        if (header[i] == '\\' && i + 1 < header.size()) ++i;
        value += header[i++];
      }
      ++i;
    } else {
      const std::size_t valueStart = i;
      while (i < header.size() && header[i] != ',' && header[i] != ' ') ++i;
      value = header.substr(valueStart, i - valueStart);
    }
    if (name == "realm")
      challenge.realm = value;
    else if (name == "nonce")
      challenge.nonce = value;
    else if (name == "opaque")
      challenge.opaque = value;
    else if (name == "algorithm")
      challenge.algorithm = value;
    else if (name == "stale")
      challenge.stale = Lower(value) == "true";
    else if (name == "qop")
      challenge.qop = value;
  }
  // Of the offered protections only "auth" is spoken.
  if (!challenge.qop.empty()) {
    std::string options = Lower(challenge.qop);
    options.erase(std::remove(options.begin(), options.end(), ' '), options.end());
    // The added commas make the search match whole options: "auth-int, auth" becomes
    // ",auth-int,auth," and matches, while "auth-int" alone does not and stays in qop as it was
    // sent.
    const std::string padded = "," + options + ",";
    if (padded.find(",auth,") != std::string::npos) challenge.qop = "auth";
  }
  return challenge;
}

// Returns an empty string when the digest cannot be computed, which is distinct from the 32 digits
// of a result.
std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr)) return std::string();
  return Hex(digest, length);
}

std::string DigestAuthorization(const DigestChallenge& challenge, const std::string& user, const std::string& password,
                                const std::string& method, const std::string& uri, uint32_t nonceCount,
                                const std::string& cnonce) {
  // Eight hex digits and the terminating zero: a count of 1 gives "00000001". The same text goes
  // into the hash and the header, since the server computes the hash again from the header's nc.
  char nc[9];
  std::snprintf(nc, sizeof nc, "%08x", nonceCount);
  const std::string ha1 = Md5Hex(user + ":" + challenge.realm + ":" + password);
  const std::string ha2 = Md5Hex(method + ":" + uri);
  // A challenge without qop gets the older, shorter hash, and the header then carries neither nc
  // nor cnonce. With qop, both are part of the hash and must be sent along.
  const std::string response =
      challenge.qop.empty()
          ? Md5Hex(ha1 + ":" + challenge.nonce + ":" + ha2)
          : Md5Hex(ha1 + ":" + challenge.nonce + ":" + nc + ":" + cnonce + ":" + challenge.qop + ":" + ha2);
  std::string header = "Digest username=\"" + user + "\",realm=\"" + challenge.realm + "\",nonce=\"" + challenge.nonce +
                       "\",uri=\"" + uri + "\",response=\"" + response + "\"";
  if (!challenge.qop.empty())
    header += ",qop=" + challenge.qop + ",nc=" + std::string(nc) + ",cnonce=\"" + cnonce + "\"";
  if (!challenge.opaque.empty()) header += ",opaque=\"" + challenge.opaque + "\"";
  return header;
}

// An empty string means that the generator failed.
std::string MakeClientNonce() {
  unsigned char bytes[8] = {0};
  if (RAND_bytes(bytes, sizeof bytes) != 1) return std::string();
  return Hex(bytes, sizeof bytes);
}

// The returned numbers match WebcamAccess::Kind, so the two must be changed together.
int ClassifyContentType(const std::string& contentType, std::string& upper) {
  upper = Upper(Trim(contentType));
  // Tested first and on the whole text, since the subtype comparison below knows no multipart type
  // and would return 0.
  if (upper.find("MULTIPART/X-MIXED-REPLACE") != std::string::npos) return 4;
  // Parameters are cut off first: "image/jpeg; q=1" leaves "IMAGE/JPEG", whose subtype gives 2.
  std::string type = upper.substr(0, upper.find(';'));
  type = Trim(type);
  const std::size_t slash = type.rfind('/');
  if (slash == std::string::npos) return 2;
  const std::string sub = type.substr(slash + 1);
  if (sub == "BMP") return 1;
  if (sub == "JPG" || sub == "JPEG" || sub == "CGI") return 2;
  if (sub == "PNG") return 3;
  return 0;
}

std::string MultipartBoundary(const std::string& contentType) {
  const std::string lower = Lower(contentType);
  const std::size_t at = lower.find("boundary=");
  if (at == std::string::npos) return std::string();
  std::string value = contentType.substr(at + 9);
  // A quoted value may hold a ';', so it is cut at the closing quote. If that quote is missing,
  // the rest of the text is taken.
  if (!value.empty() && value[0] == '"') {
    const std::size_t close = value.find('"', 1);
    return value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return Trim(value.substr(0, value.find(';')));
}

// ---------------------------------------------------------------- MJPEG

MjpegReader::MjpegReader(const std::string& boundary, std::size_t maxFrame)
    : m_boundary(boundary), m_maxFrame(maxFrame), m_state(boundary.empty() ? JpegStart : SeekBoundary) {}

// The size is reset here and not when a picture ends, so FrameSize still gives the finished
// picture's size until the next one starts.
void MjpegReader::StartFrame() {
  m_frameSize = 0;
  m_frameOpen = true;
  m_sawFF = false;
  m_lengthRead = 0;
  m_afterScan = false;
  m_skipLeft = 0;
}

bool MjpegReader::Emit(const uint8_t* data, std::size_t size, const Sink& sink) {
  if (size == 0) return true;
  m_frameSize += size;
  // Checked before the sink is called, so the sink never receives more than m_maxFrame bytes of
  // one picture. A picture of exactly that size passes.
  if (m_frameSize > m_maxFrame) return false;
  if (sink) sink(data, size);
  return true;
}

MjpegReader::Result MjpegReader::Fail(const std::string& why) {
  m_error = why;
  m_frameOpen = false;
  return Failed;
}

// Moving emitFrom to end keeps bytes from reaching the sink twice. With no picture open, emitFrom
// is the piece's size and nothing is handed over.
bool MjpegReader::Flush(Piece& p, std::size_t end) {
  const bool ok = p.emitFrom >= end || Emit(p.data + p.emitFrom, end - p.emitFrom, p.sink);
  p.emitFrom = end;
  return ok;
}

MjpegReader::Result MjpegReader::Finish(Piece& p, std::size_t end) {
  if (!Flush(p, end)) return Fail("picture too large");
  // The picture's last bytes have been flushed by now. Closing it makes the next Feed start with
  // emitFrom at the end of its piece, so that boundary and header bytes do not reach the sink.
  m_frameOpen = false;
  p.consumed = end;
  m_state = m_boundary.empty() ? JpegStart : SeekBoundary;
  m_line.clear();
  return FrameDone;
}

std::optional<MjpegReader::Result> MjpegReader::LineByte(Piece& p) {
  static const std::size_t kMaxLine = 1024;
  const uint8_t b = p.data[p.i++];
  if (b != '\n') {
    // Bytes beyond the limit are dropped while the line is still read to its end, so a stream
    // without line breaks cannot make m_line grow without bound.
    if (m_line.size() < kMaxLine) m_line += static_cast<char>(b);
    return std::nullopt;
  }
  const std::string line = Trim(m_line);
  m_line.clear();
  if (m_state == SeekBoundary) {
    // The form without added dashes fits a content type whose boundary parameter already includes
    // them. The blank line that may follow a picture does not match, as m_boundary is not empty in
    // this state.
    if (line == "--" + m_boundary || line == m_boundary || line == "--" + m_boundary + "--") {
      m_state = PartHeaders;
      // Forgets the previous part's length; otherwise a part without Content-Length would be cut
      // at the old one.
      m_partLength = -1;
    }
    return std::nullopt;
  }
  if (line.empty()) return PartStarts(p);
  HeaderLine(line);
  return std::nullopt;
}

void MjpegReader::HeaderLine(const std::string& line) {
  const std::string lower = Lower(line);
  if (lower.compare(0, 15, "content-length:") != 0) return;
  const std::string number = Trim(line.substr(15));
  // At most eleven digits, which fit a long long, so std::stoll cannot throw. A value that is not
  // a plain number is ignored, and the JPEG walk finds the end if no other length was given.
  if (!number.empty() && number.size() < 12 &&
      std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    m_partLength = std::stoll(number);
}

// The empty line after a part's headers: its picture starts.
std::optional<MjpegReader::Result> MjpegReader::PartStarts(Piece& p) {
  // Refuses a declared length that is too large before a byte of the picture reaches the sink.
  if (m_partLength > static_cast<long long>(m_maxFrame)) return Fail("picture too large");
  StartFrame();
  p.emitFrom = p.i;
  if (m_partLength >= 0) {
    m_partLeft = m_partLength;
    m_state = PartBody;
    // A length of 0 ends the picture at once: the caller gets FrameDone with a FrameSize of 0.
    if (m_partLeft == 0) return Finish(p, p.i);
    return std::nullopt;
  }
  // No length: the JPEG's own structure ends the picture; what precedes its
  // start marker is not part of it.
  m_frameOpen = false;
  // Undoes the start made above: with emitFrom at the end of the piece, the bytes before the start
  // marker are not handed over.
  p.emitFrom = p.size;
  m_startMatched = 0;
  m_state = JpegStart;
  return std::nullopt;
}

std::optional<MjpegReader::Result> MjpegReader::PartBodyBytes(Piece& p) {
  const std::size_t take =
      static_cast<std::size_t>(std::min<long long>(m_partLeft, static_cast<long long>(p.size - p.i)));
  p.i += take;
  m_partLeft -= static_cast<long long>(take);
  if (m_partLeft == 0) return Finish(p, p.i);
  return std::nullopt;
}

std::optional<MjpegReader::Result> MjpegReader::JpegStartByte(Piece& p) {
  static const uint8_t kFF = 0xFF;
  const uint8_t b = p.data[p.i];
  if (m_startMatched == 1 && b == 0xD8) {
    StartFrame();
    // The start marker's first byte came with the previous piece.
    if (p.i == 0) {
      // That byte is no longer in the buffer, so a constant copy is sent ahead of this piece. It
      // counts towards the picture's size.
      if (!Emit(&kFF, 1, p.sink)) return Fail("picture too large");
      p.emitFrom = 0;
    } else {
      p.emitFrom = p.i - 1;
    }
    m_startMatched = 0;
    m_state = JpegMarker;
    ++p.i;
    return std::nullopt;
  }
  // An FF after an FF keeps the match, so FF FF D8 is still recognized as a start.
  m_startMatched = b == 0xFF ? 1 : 0;
  ++p.i;
  return std::nullopt;
}

// Marker DA starts a scan: after its header comes coded data with no length, so m_afterScan sends
// the walk to JpegEntropy afterwards. Other segments lead back to JpegMarker.
void MjpegReader::ExpectSegment(uint8_t marker) {
  m_afterScan = marker == 0xDA;
  m_lengthRead = 0;
  m_state = JpegLength;
}

std::optional<MjpegReader::Result> MjpegReader::JpegMarkerByte(Piece& p) {
  const uint8_t b = p.data[p.i++];
  if (!m_sawFF) {
    // Anything but a marker here: the picture is not laid out as its
    // segments say; its end marker is looked for as in scan data.
    if (b == 0xFF)
      m_sawFF = true;
    else
      m_state = JpegEntropy;
    return std::nullopt;
  }
  if (b == 0xFF) return std::nullopt;  // fill byte
  m_sawFF = false;
  if (b == 0xD9) return Finish(p, p.i);
  if ((b >= 0xD0 && b <= 0xD8) || b == 0x01) return std::nullopt;  // markers without a length
  ExpectSegment(b);
  return std::nullopt;
}

void MjpegReader::JpegLengthByte(Piece& p) {
  m_lengthBytes[m_lengthRead++] = p.data[p.i++];
  if (m_lengthRead < 2) return;
  // The length is big-endian and counts its own two bytes: 00 10 is 16, so 14 bytes are left to
  // skip. A value below 2 is impossible, and the walk falls back to searching for the end marker.
  const std::size_t length = (std::size_t(m_lengthBytes[0]) << 8) | m_lengthBytes[1];
  if (length < 2) {
    m_state = JpegEntropy;
    return;
  }
  m_skipLeft = length - 2;
  m_state = m_skipLeft ? JpegSkip : (m_afterScan ? JpegEntropy : JpegMarker);
}

// Skipped bytes are not examined but still belong to the picture: emitFrom stays put, so the next
// flush hands them over. An FF D9 of a thumbnail inside the segment thus goes unnoticed.
void MjpegReader::JpegSkipBytes(Piece& p) {
  const std::size_t take = std::min(m_skipLeft, p.size - p.i);
  p.i += take;
  m_skipLeft -= take;
  if (m_skipLeft == 0) m_state = m_afterScan ? JpegEntropy : JpegMarker;
}

std::optional<MjpegReader::Result> MjpegReader::JpegEntropyByte(Piece& p) {
  const uint8_t b = p.data[p.i++];
  if (!m_sawFF) {
    if (b == 0xFF) m_sawFF = true;
    return std::nullopt;
  }
  if (b == 0xFF) return std::nullopt;
  m_sawFF = false;
  // In coded data FF 00 stands for a data byte FF, and D0 to D7 are restart markers; the scan goes
  // on after both.
  if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) return std::nullopt;  // stuffed byte, restart marker
  if (b == 0xD9) return Finish(p, p.i);
  // A marker between scans (progressive pictures): its segment.
  ExpectSegment(b);
  return std::nullopt;
}

MjpegReader::Result MjpegReader::Feed(const uint8_t* data, std::size_t size, std::size_t& consumed, const Sink& sink) {
  // A picture still open from the last call continues at this piece's first byte, so emitFrom is
  // 0. Otherwise it is size, meaning there is nothing to hand over yet.
  Piece p{data, size, 0, m_frameOpen ? 0 : size, sink, consumed};
  while (p.i < size) {
    std::optional<Result> ended;
    switch (m_state) {
      case SeekBoundary:
      case PartHeaders: ended = LineByte(p); break;
      case PartBody: ended = PartBodyBytes(p); break;
      case JpegStart: ended = JpegStartByte(p); break;
      case JpegMarker: ended = JpegMarkerByte(p); break;
      case JpegLength: JpegLengthByte(p); break;
      case JpegSkip: JpegSkipBytes(p); break;
      case JpegEntropy: ended = JpegEntropyByte(p); break;
    }
    if (ended) return *ended;
    // Adds the bytes not yet flushed to those already counted: with a limit of 1000, 900 counted
    // and 101 pending, it fails here and does not wait for the piece to end.
    if (m_frameOpen && m_frameSize + (p.i - std::min(p.emitFrom, p.i)) > m_maxFrame) return Fail("picture too large");
  }
  // The data pointer is not kept after the call, so the open picture's bytes must reach the sink
  // now. On failure consumed is not written.
  if (!Flush(p, size)) return Fail("picture too large");
  consumed = size;
  return NeedMore;
}

}  // namespace Webcam
}  // namespace Controls
}  // namespace KPN
