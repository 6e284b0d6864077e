#include "app/config/AppStateWeb.h"

#include <sstream>

namespace {
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

AppStateWeb::AppStateWeb(const std::string& name, Link* link) : AppState(false), m_name(name), m_link(link) {}

AppStateWeb::~AppStateWeb() {
  if (m_link) m_link->SetAppStateHandler(nullptr);
}

void AppStateWeb::OnResponse(const std::string& text) {
  m_reply = text;
  m_received = true;
}

bool AppStateWeb::Write() {
  std::ostringstream text;
  if (!Config::WriteIni(text, m_tree)) return false;
  const std::string body = text.str();
  std::vector<uint8_t> message(12 + m_name.size() + body.size(), 0);
  message[0] = 22;
  PutLe32(message, 4, static_cast<uint32_t>(m_name.size()));
  PutLe32(message, 8, static_cast<uint32_t>(body.size()));
  std::copy(m_name.begin(), m_name.end(), message.begin() + 12);
  std::copy(body.begin(), body.end(), message.begin() + 12 + m_name.size());
  if (m_link) m_link->SendMessage(message);
  return true;
}

bool AppStateWeb::Read(std::ostream& out) {
  if (!m_link) return false;
  std::vector<uint8_t> message(8 + m_name.size(), 0);
  message[0] = 23;
  PutLe32(message, 4, static_cast<uint32_t>(m_name.size()));
  std::copy(m_name.begin(), m_name.end(), message.begin() + 8);
  m_link->SetAppStateHandler([this](const std::string& text) { OnResponse(text); });
  m_link->SendMessage(message);
  // The daemon may never answer; the wait is bounded so a boot cannot hang.
  for (int step = 0; !m_received; ++step) {
    if (step >= kMaxServiceSteps || !m_link->ServiceLink()) return false;
  }
  out << m_reply;
  m_received = false;
  m_reply.clear();
  return true;
}
