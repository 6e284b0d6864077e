/*
 * Keeps a user's flags, the current enciphered password and the history of earlier ones, newest
 * first. SetPassword hands the replaced password to PushHistory, and only does so once
 * SetHistoryDepth has set a depth above zero.
 */
#include "users/User.h"

namespace Usermanagement {

uint16_t User::GetFlags() const {
  return uint16_t((dynamicPassword ? kDynamic : 0) | (ageing ? kAgeing : 0) | (passwordChanged ? kPasswordChanged : 0) |
                  (locked ? kLocked : 0));
}

void User::SetFlags(uint16_t flags) {
  dynamicPassword = (flags & kDynamic) ? 1 : 0;
  ageing = (flags & kAgeing) ? 1 : 0;
  passwordChanged = (flags & kPasswordChanged) ? 1 : 0;
  locked = (flags & kLocked) ? 1 : 0;
}

void User::SetHistoryDepth(uint8_t depth) {
  m_history.assign(depth, HistoryEntry{0, PasswordBlock{}});
  m_depth = depth;
}

void User::PushHistory(uint32_t encoding, const PasswordBlock& block) {
  m_history.insert(m_history.begin(), HistoryEntry{encoding, block});
  // At depth 3 a fourth entry pushes the oldest off the end; at depth 0 the entry just inserted is
  // dropped again at once.
  if (m_history.size() > m_depth) m_history.pop_back();
}

void User::SetHistoryEntry(std::size_t j, uint32_t encoding, const PasswordBlock& block) {
  if (j < m_history.size()) m_history[j] = HistoryEntry{encoding, block};
}

HistoryEntry User::GetHistoryEntry(std::size_t j) const {
  return j < m_depth && j < m_history.size() ? m_history[j] : HistoryEntry();
}

void User::SetPassword(uint32_t newEncoding, const PasswordBlock& newBlock) {
  if (m_depth != 0) PushHistory(encoding, block);
  block = newBlock;
  encoding = newEncoding;
}

}  // namespace Usermanagement
