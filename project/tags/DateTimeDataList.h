#pragma once
// The data a date/time tag exchanges with the PLC: nothing, or the local
// date and time as seconds since 1 January of the epoch year.

#include "platform/comm/DataModel/Data.h"

#include <memory>
#include <vector>

class DateTimeDataList {
 public:
  virtual ~DateTimeDataList() = default;
  virtual bool Update() = 0;
  virtual bool Check() const = 0;
  virtual std::vector<DataModel::DataAbs*> Items() = 0;
  virtual std::unique_ptr<DateTimeDataList> Clone() const = 0;
};

class DateTimeDataListEmpty : public DateTimeDataList {
 public:
  bool Update() override { return true; }
  bool Check() const override { return true; }
  std::vector<DataModel::DataAbs*> Items() override { return {}; }
  std::unique_ptr<DateTimeDataList> Clone() const override {
    return std::unique_ptr<DateTimeDataList>(new DateTimeDataListEmpty());
  }
};

class DateTimeDataListSeconds : public DateTimeDataList {
 public:
  DateTimeDataListSeconds() : m_seconds(0u) {}
  // Stores the current local time as seconds since the epoch year.
  bool Update() override;
  // Whether the stored seconds give a valid date.
  bool Check() const override;
  std::vector<DataModel::DataAbs*> Items() override { return {&m_seconds}; }
  std::unique_ptr<DateTimeDataList> Clone() const override;
  DataModel::Data<unsigned int>& GetData() { return m_seconds; }

 private:
  DataModel::Data<unsigned int> m_seconds;
};

// The date/time lists of one communication: the current and the previous.
struct DateTimeSlot {
  std::unique_ptr<DateTimeDataList> current{new DateTimeDataListEmpty()};
  std::unique_ptr<DateTimeDataList> previous{new DateTimeDataListEmpty()};
};
