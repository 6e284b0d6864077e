#pragma once
// The status words of one communication: written by the runtime, read by
// the PLC. Every read-modify-write of a word runs under the list's own lock,
// so the GUI thread, the communication threads and the date/time loop never
// lose each other's bits.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Value;

namespace Tag {
namespace CS {

class Status {
public:
    // Sets bit 0 of word 0 (the runtime is there) when that word exists.
    explicit Status(const std::vector<Value*>& values);

    std::size_t GetWordCount() const { return values_.size(); }
    // Throws InvalidWordIndex for an index beyond the list.
    Value& GetWord(std::size_t index) const;
    std::uint16_t Get(std::size_t index) const;
    // Stores the word and sends it to the PLC.
    void Set(std::size_t index, std::uint16_t word);
    // Sets (on) or clears the bits of mask in the word and sends it.
    void SetBits(std::size_t index, std::uint16_t mask, bool on);
    // Bit n (n <= 7) of word 6; larger n change nothing.
    void SetWord6Bit(unsigned n, bool on);
    // Sends every word again.
    void WriteAll();
    // After a failed or refused write: sends every word again (true).
    bool RewriteIfFailed();
    // A write failed since the words were last all sent.
    bool HasFailedWrite() const;

private:
    void Store(Value& word, std::uint16_t v);

    std::vector<Value*> values_;
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<std::atomic<bool>> failed_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace CS
}  // namespace Tag
