#pragma once
// The status words of one communication: written by the runtime, read by
// the PLC. Every read-modify-write of a word, and every transfer of the
// words to the PLC, runs under the list's own lock, so the GUI thread, the
// communication threads and the date/time loop never lose each other's bits.
// The words are the runtime's own: values read back from the PLC never
// replace them (a cyclic read would otherwise undo an acknowledge or an
// echo that has not travelled yet).

#include "platform/comm/kq/CommunicationProxy.h"
#include "platform/comm/kq/Core/DataList.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Value;

namespace Tag {
namespace CS {

// Sets (on) or clears bits first..last of the word; last < first changes
// nothing. The word is always written back.
void SetBitRange(Value& word, bool on, unsigned first, unsigned last);
// Puts number into bits first..last; a number wider than the field leaves
// the word as it was and answers false.
bool SetBitField(Value& word, unsigned first, unsigned last, std::uint16_t number);

class Status {
 public:
  // Sets bit 0 of word 0 (the runtime is there) when that word exists;
  // nothing is sent then.
  explicit Status(const std::vector<Value*>& values);

  void SetCommunication(const kq::CommunicationProxy& proxy);
  std::size_t GetWordCount() const { return m_values.size(); }
  // Throws InvalidWordIndex for an index beyond the list.
  Value& GetWord(std::size_t index) const;
  std::uint16_t Get(std::size_t index) const;

  // Changes of the words without transfer (they travel with the next send).
  void Store(std::size_t index, std::uint16_t word);
  void StoreBits(std::size_t index, std::uint16_t mask, bool on);
  bool StoreBitField(std::size_t index, unsigned first, unsigned last, std::uint16_t number);

  // Changes and sends every word.
  void Set(std::size_t index, std::uint16_t word);
  // Changes the word and hands every word to the communication without
  // waiting for the transfer; it goes out before any send that follows.
  void SetWithoutWaiting(std::size_t index, std::uint16_t word);
  void SetBits(std::size_t index, std::uint16_t mask, bool on);
  // Bit n (n <= 7) of word 6; larger n change nothing (false).
  bool SetWord6Bit(unsigned n, bool on);

  // The acknowledge bits of the handshake; each changes and sends.
  void SetErrorRefreshAck(bool on);
  void SetDateTimeReadAck(bool on) { SetBits(0, 0x0400, on); }
  void SetDateTimeWriteAck(bool on) { SetBits(0, 0x0800, on); }
  void SetScreenChangeAck(bool on) { SetBits(0, 0x1000, on); }
  void SetDataSyncAck(bool on) { SetBits(0, 0x8000, on); }
  void SetRecipeLoadAck(bool on);
  void SetStringSyncAck(bool on) { SetBits(2, 0x0800, on); }
  void SetFuncExecuteAck(bool on) { SetBits(2, 0x8000, on); }

  // Sends every word to the PLC; false (logged) when the transfer failed,
  // and the words are sent again by RewriteIfFailed.
  bool Send();
  // After a failed send: sends again (true when it tried).
  bool RewriteIfFailed();
  bool HasFailedWrite() const { return m_failed->load(); }

 private:
  bool SendLocked();
  // Notes a transfer's outcome (any thread).
  static void NoteSent(std::atomic<bool>& failed, bool ok);
  // Keeps reads from the PLC off the words' data objects.
  void HoldWords();

  std::vector<Value*> m_values;
  kq::Core::DataList m_data;
  kq::CommunicationProxy m_proxy;
  mutable std::recursive_mutex m_mutex;
  // Shared with transfers still under way, which may end after the list.
  std::shared_ptr<std::atomic<bool>> m_failed = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace CS
}  // namespace Tag
