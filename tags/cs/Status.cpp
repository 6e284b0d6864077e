#include "tags/cs/Status.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"
#include "tags/cs/Exception.h"
#include "utility/Log.h"

#include <chrono>
#include <thread>

namespace Tag {
namespace CS {

void SetBitRange(Value& word, bool on, unsigned first, unsigned last) {
  std::uint16_t v = word.GetUInt16();
  if (last >= first && last < 16) {
    const std::uint16_t mask = std::uint16_t(((1u << (last - first + 1)) - 1u) << first);
    v = on ? std::uint16_t(v | mask) : std::uint16_t(v & ~mask);
  }
  word.Set(static_cast<unsigned short>(v));
}

bool SetBitField(Value& word, unsigned first, unsigned last, std::uint16_t number) {
  std::uint16_t v = word.GetUInt16();
  bool ok = false;
  if (last >= first && last < 16) {
    const std::uint16_t limit = std::uint16_t((1u << (last - first + 1)) - 1u);
    if (number <= limit) {
      v = std::uint16_t((v & ~(limit << first)) | (number << first));
      ok = true;
    }
  }
  word.Set(static_cast<unsigned short>(v));
  return ok;
}

Status::Status(const std::vector<Value*>& values) : m_values(values) {
  for (Value* value : m_values) {
    m_data.push_back(value != nullptr ? value->GetData() : nullptr);
  }
  HoldWords();
  if (!m_values.empty() && m_values[0] != nullptr) {
    Value& word = *m_values[0];
    word.Set(static_cast<unsigned short>(word.GetUInt16() | 0x0001));
  }
}

void Status::HoldWords() {
  // Set again before every change and transfer: another user of a word's
  // data object may have released it in between.
  for (DataModel::DataAbs* data : m_data) {
    if (data != nullptr) {
      data->SetRestrictedAccess(true);
    }
  }
}

void Status::SetCommunication(const kq::CommunicationProxy& proxy) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_proxy = proxy;
}

Value& Status::GetWord(std::size_t index) const {
  if (index >= m_values.size() || m_values[index] == nullptr) {
    throw InvalidWordIndex();
  }
  return *m_values[index];
}

std::uint16_t Status::Get(std::size_t index) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return GetWord(index).GetUInt16();
}

void Status::Store(std::size_t index, std::uint16_t word) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  HoldWords();
  GetWord(index).Set(static_cast<unsigned short>(word));
}

void Status::StoreBits(std::size_t index, std::uint16_t mask, bool on) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  HoldWords();
  Value& word = GetWord(index);
  const std::uint16_t old = word.GetUInt16();
  word.Set(static_cast<unsigned short>(on ? old | mask : old & ~mask));
}

bool Status::StoreBitField(std::size_t index, unsigned first, unsigned last, std::uint16_t number) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  HoldWords();
  return SetBitField(GetWord(index), first, last, number);
}

void Status::Set(std::size_t index, std::uint16_t word) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  GetWord(index).Set(static_cast<unsigned short>(word));
  SendLocked();
}

void Status::SetWithoutWaiting(std::size_t index, std::uint16_t word) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  HoldWords();
  GetWord(index).Set(static_cast<unsigned short>(word));
  if (!m_proxy || m_data.empty()) {
    return;
  }
  const std::shared_ptr<std::atomic<bool>> failed = m_failed;
  if (!m_proxy.PriorityWriteAsync(m_data, [failed](bool ok) { NoteSent(*failed, ok); })) {
    NoteSent(*m_failed, false);
  }
}

void Status::SetBits(std::size_t index, std::uint16_t mask, bool on) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  StoreBits(index, mask, on);
  SendLocked();
}

bool Status::SetWord6Bit(unsigned n, bool on) {
  if (n > 7) {
    return false;
  }
  SetBits(6, std::uint16_t(1u << n), on);
  return true;
}

void Status::SetErrorRefreshAck(bool on) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  SetBitRange(GetWord(0), on, 5, 7);
  SendLocked();
}

void Status::SetRecipeLoadAck(bool on) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  SetBitRange(GetWord(2), on, 6, 7);
  SendLocked();
}

bool Status::Send() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return SendLocked();
}

bool Status::SendLocked() {
  if (!m_proxy || m_data.empty()) {
    return true;
  }
  HoldWords();
  const bool ok = m_proxy.PriorityWriteSync(m_data);
  NoteSent(*m_failed, ok);
  return ok;
}

void Status::NoteSent(std::atomic<bool>& failed, bool ok) {
  if (!ok) {
    KPN_LOG(kq::Logger::Log::Warning, "tag") << "ControlStatus: writing the status words failed\n";
  }
  failed.store(!ok);
}

bool Status::RewriteIfFailed() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!m_failed->load()) {
    return false;
  }
  SendLocked();
  return true;
}

}  // namespace CS
}  // namespace Tag
