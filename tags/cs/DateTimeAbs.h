#pragma once
// The date/time words of one communication, through which the runtime
// writes its clock to the PLC or sets its clock from the PLC's words. A
// holder hides how many words there are; the caller transfers the data list.

#include "platform/comm/kq/Core/DataList.h"

#include <memory>
#include <vector>

class Value;

namespace Tag {
namespace CS {
namespace detail {

class DateTimeAbs {
 public:
  virtual ~DateTimeAbs() = default;
  // The current local time into the words; false for an unknown layout.
  virtual bool WriteCurrentTime() = 0;
  // The clock from the words; false for an unknown layout or bad words.
  virtual bool SetSystemTime() = 0;
  virtual const kq::Core::DataList& GetData() const = 0;
  virtual std::unique_ptr<DateTimeAbs> Clone() const = 0;
};

// One, two or four 16-bit words (other counts are refused).
class DateTimeWords : public DateTimeAbs {
 public:
  explicit DateTimeWords(const std::vector<Value*>& values);

  bool WriteCurrentTime() override;
  bool SetSystemTime() override;
  const kq::Core::DataList& GetData() const override { return m_data; }
  std::unique_ptr<DateTimeAbs> Clone() const override;

 private:
  std::vector<Value*> m_values;
  kq::Core::DataList m_data;
};

// A communication without date/time words: everything succeeds, nothing
// happens.
class DateTimeNull : public DateTimeAbs {
 public:
  bool WriteCurrentTime() override { return true; }
  bool SetSystemTime() override { return true; }
  const kq::Core::DataList& GetData() const override { return m_data; }
  std::unique_ptr<DateTimeAbs> Clone() const override { return std::unique_ptr<DateTimeAbs>(new DateTimeNull); }

 private:
  kq::Core::DataList m_data;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
