#include "web/api/HypRequestJSON.h"

#include "web/api/ApiService.h"
#include "web/api/TagJsonConversion.h"

#include "project/values/Value.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <boost/bind/bind.hpp>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace WebInterface {

namespace {

// A member name of "set": an optional sign and decimal digits, the whole
// name, within 32 bits; "-" negates modulo 2^32.
bool ParseTagId(const rapidjson::Value& name, std::uint32_t& id) {
  const char* p = name.GetString();
  const char* end = p + name.GetStringLength();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (p == end) return false;
  std::uint64_t value = 0;
  for (; p != end; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + std::uint64_t(*p - '0');
    if (value > 0xFFFFFFFFu) return false;
  }
  id = negative ? std::uint32_t(0u - std::uint32_t(value)) : std::uint32_t(value);
  return true;
}

// The nesting of arrays and objects the recursive parser may take.
constexpr int RecursiveDepth = 64;

// Whether arrays and objects nest deeper than the depth anywhere in the
// text (up to its first NUL character, where the parser stops too),
// brackets within strings not counted. Where the text is no JSON it may
// count deeper than any parser goes, never less deep.
bool NestsDeeperThan(const char* p, int depth) {
  // The characters that matter, outside strings and within them; all
  // others are stepped over in a tight loop.
  struct Classes {
    bool outside[256] = {};
    bool inside[256] = {};
    Classes() {
      for (unsigned char c : {'\0', '"', '[', ']', '{', '}'}) outside[c] = true;
      for (unsigned char c : {'\0', '"', '\\'}) inside[c] = true;
    }
  };
  static const Classes classes;
  int level = 0;
  for (;;) {
    while (!classes.outside[static_cast<unsigned char>(*p)]) ++p;
    const char c = *p++;
    if (c == '\0') return false;
    if (c == '"') {
      for (;;) {
        while (!classes.inside[static_cast<unsigned char>(*p)]) ++p;
        if (*p == '\0') return false;
        if (*p++ == '"') break;
        // An escape: the next character is no quote that ends the
        // string.
        if (*p == '\0') return false;
        ++p;
      }
    } else if (c == '[' || c == '{') {
      if (++level > depth) return true;
    } else if (level > 0) {
      --level;
    }
  }
}

}  // namespace

HypResponseJSON::HypResponseJSON(ApiReply& reply)
    : m_reply(reply), m_text(reply.body, reply.headroom), m_writer(m_text) {
  m_writer.StartObject();
  m_writer.Key("values");
  m_writer.StartArray();
}

void HypResponseJSON::SetError(const std::string& message) {
  m_reply.status = 400;
  // The values written so far go, and so does what is written after.
  m_text.Detach();
  m_reply.body.resize(m_reply.headroom);
  m_reply.body += message;
  m_finished = true;
}

void HypResponseJSON::AddValue(std::uint32_t id, const Value* value) {
  if (value && WriteKeyedValueJson(m_writer, m_text, id, *value)) return;
  SetError("Not supported tag type of tag: " + std::to_string(id));
  m_writer.StartObject();
  m_writer.Key("key", 3);
  m_writer.Uint(id);
  m_writer.Key("val", 3);
  m_writer.Null();
  m_writer.EndObject();
}

void HypResponseJSON::Finish() {
  if (m_finished) return;
  m_finished = true;
  m_writer.EndArray();
  m_writer.EndObject();
  m_reply.status = 200;
  m_text.Commit();
}

HypRequestJSON::HypRequestJSON(const ApiService& owner, const std::string& body, ApiReply& reply)
    : m_owner(owner), m_response(reply) {
  Process(body);
}

void HypRequestJSON::Process(const std::string& body) {
  // A body of deeply nested arrays must not run the thread out of stack:
  // only a body that nests no deeper than a few levels goes to the
  // recursive parser (the quicker one). Any other, and any the recursive
  // parser refuses, goes to the iterative one, whose error codes and
  // offsets the replies give (it reads what the recursive parser reads).
  // A text of few brackets cannot nest deeper than their count: the
  // count is quicker than the walk that follows the strings.
  const char* const text = body.c_str();
  const char* const textEnd = text + std::strlen(text);
  const std::ptrdiff_t brackets = std::count(text, textEnd, '[') + std::count(text, textEnd, '{');
  const bool deep = brackets > RecursiveDepth && NestsDeeperThan(text, RecursiveDepth);
  if (!deep) m_document.Parse(body.c_str());
  if (deep || m_document.HasParseError()) m_document.Parse<rapidjson::kParseIterativeFlag>(body.c_str());
  if (m_document.HasParseError()) {
    m_response.SetError(std::string("Invalid JSON format. ") + rapidjson::GetParseError_En(m_document.GetParseError()) +
                        " (" + std::to_string(m_document.GetErrorOffset()) + ")");
    return;
  }
  if (Authenticate() && ProcessGet()) ProcessSet();
}

const rapidjson::Value* HypRequestJSON::Member(const char* name) const {
  if (!m_document.IsObject()) return nullptr;
  const auto member = m_document.FindMember(name);
  return member == m_document.MemberEnd() ? nullptr : &member->value;
}

bool HypRequestJSON::Authenticate() {
  const rapidjson::Value* key = Member("key");
  const rapidjson::Value* profile = Member("profile");
  if (!key || !key->IsString()) {
    m_response.SetError("API key missing or invalid.");
    return false;
  }
  if (!profile || !profile->IsString()) {
    m_response.SetError("Profile name is missing or invalid.");
    return false;
  }
  const boost::shared_ptr<HypTagTree>& tree = m_owner.GetTagTree();
  // Both texts end at their first NUL character.
  if (!tree || !tree->CheckApiKey(profile->GetString(), key->GetString(), m_profile)) {
    m_response.SetError("Invalid API key");
    return false;
  }
  return true;
}

bool HypRequestJSON::ProcessGet() {
  const rapidjson::Value* get = Member("get");
  if (!get) return true;
  if (!get->IsArray()) {
    m_response.SetError("The 'get' key needs to be an array of numeric tag ids.");
    return false;
  }
  const rapidjson::SizeType count = get->Size();
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    if (!(*get)[i].IsInt()) {
      m_response.SetError("Invalid tag id to get on index: " + std::to_string(i));
      return false;
    }
  }
  const HypTagTree& tree = *m_owner.GetTagTree();
  const HypTagTree::ValueCallback report =
      boost::bind(&HypResponseJSON::AddValue, &m_response, boost::placeholders::_1, boost::placeholders::_2);
  for (rapidjson::SizeType i = 0; i < count; ++i)
    tree.GetValues(std::uint32_t((*get)[i].GetInt()), m_profile.index, report, m_response.Reported());
  return true;
}

bool HypRequestJSON::ProcessSet() {
  const rapidjson::Value* set = Member("set");
  if (!set) return true;
  if (!set->IsObject()) {
    m_response.SetError("The 'set' key needs to have value object with id:value pairs.");
    return false;
  }
  // Ascending ids; a repeated id keeps its last value.
  std::vector<std::pair<std::uint32_t, const rapidjson::Value*>> writes;
  writes.reserve(set->MemberCount());
  for (auto member = set->MemberBegin(); member != set->MemberEnd(); ++member) {
    std::uint32_t id = 0;
    if (!ParseTagId(member->name, id)) {
      m_response.SetError("The 'set' key needs to be an (integer) hyp tag's id.");
      return false;
    }
    writes.emplace_back(id, &member->value);
  }
  // Clients mostly send their ids in order already.
  const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(writes.begin(), writes.end(), byId)) std::stable_sort(writes.begin(), writes.end(), byId);
  bool allWritten = true;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto& write = writes[i];
    if (i + 1 < writes.size() && writes[i + 1].first == write.first) continue;
    if (!SetTagValue(write.first, *write.second)) {
      m_response.SetError("Failed to set value of tag  withID: " + std::to_string(write.first));
      allWritten = false;
    }
  }
  return allWritten;
}

bool HypRequestJSON::SetTagValue(std::uint32_t id, const rapidjson::Value& json) {
  const HypTagTree& tree = *m_owner.GetTagTree();
  Value* value = tree.GetWritableValue(id, m_profile.index);
  if (!value || !SetValueFromJson(json, *value)) return false;
  tree.ValueWritten(*value);
  return true;
}

}  // namespace WebInterface
