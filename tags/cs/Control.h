#pragma once
// The control words of one communication: written by the PLC, read by the
// runtime.

#include "tags/cs/Exception.h"

#include <cstdint>
#include <vector>

class Value;

namespace Tag {
namespace CS {

class Control {
public:
    explicit Control(const std::vector<Value*>& values) : values_(values) {}

    const std::vector<Value*>& GetValues() const { return values_; }
    std::size_t GetWordCount() const { return values_.size(); }
    // Throws InvalidWordIndex for an index beyond the list.
    Value& GetWord(std::size_t index) const
    {
        if (index >= values_.size() || values_[index] == nullptr) {
            throw InvalidWordIndex();
        }
        return *values_[index];
    }

    // Seconds between two date/time writes.
    std::uint16_t GetPeriod() const { return period_; }
    void SetPeriod(std::uint16_t seconds) { period_ = seconds; }

private:
    std::vector<Value*> values_;
    std::uint16_t period_ = 10;
};

}  // namespace CS
}  // namespace Tag
