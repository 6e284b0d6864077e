#pragma once
// One request of the JSON tag interface, from its body to its reply: the
// body names an access profile and its API key, a "get" array of hyp tag
// ids to read and a "set" object of id/value pairs to write. Reads are
// taken before the writes of the same request.

#include "project/web/HypTagTree.h"
#include "web/api/TagJsonConversion.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

class Value;

namespace WebInterface {

class ApiService;
struct ApiReply;

// The reply under construction: the values reported so far, or the last
// error, which answers 400 with its text. Each value is written into the
// reply text as it is reported (the text is the same as that of a whole
// document written at the end, without building the document first),
// and the text is written where the reply keeps it, not copied there.
class HypResponseJSON {
 public:
  explicit HypResponseJSON(ApiReply& reply);

  void SetError(const std::string& message);
  // The callback of HypTagTree::GetValues.
  void AddValue(std::uint32_t id, const Value* value);
  // The success text, unless an error was recorded.
  void Finish();

  HypTagTree::ReportedIds& Reported() { return m_reported; }

 private:
  ApiReply& m_reply;
  // Straight into the reply's body, after its headroom.
  ReplyText m_text;
  ReplyTextWriter m_writer;
  bool m_finished = false;
  HypTagTree::ReportedIds m_reported;
};

class HypRequestJSON {
 public:
  // Parses and processes the body at once; the caller then finishes the
  // reply.
  HypRequestJSON(const ApiService& owner, const std::string& body, ApiReply& reply);

  HypResponseJSON& Response() { return m_response; }

  bool Authenticate();
  bool ProcessGet();
  bool ProcessSet();

 private:
  void Process(const std::string& body);
  bool SetTagValue(std::uint32_t id, const rapidjson::Value& json);
  const rapidjson::Value* Member(const char* name) const;

  const ApiService& m_owner;
  HypResponseJSON m_response;
  HypProfile m_profile;
  rapidjson::Document m_document;
};

}  // namespace WebInterface
