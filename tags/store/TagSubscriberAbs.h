#pragma once
// One way of keeping subscribed tags current. Counts users per tag value:
// the first user subscribes the value, the last one releases it; Commit
// hands the collected changes on in one go.

#include <cstdint>

class Value;

class TagSubscriberAbs {
 public:
  TagSubscriberAbs() = default;
  TagSubscriberAbs(const TagSubscriberAbs& other) : m_communicationCount(other.m_communicationCount) {}
  virtual ~TagSubscriberAbs() = default;

  // Null: false. Otherwise one user more; true.
  virtual bool Subscribe(Value* value);
  // Null or no user: false. Otherwise one user less; true.
  virtual bool Unsubscribe(Value* value);
  virtual void Commit() = 0;
  virtual void SetCommunicationCount(std::uint8_t count) { m_communicationCount = count; }
  virtual std::uint8_t GetCommunicationCount() const { return m_communicationCount; }

  // The number of users of the value. It belongs to the value's data
  // object, so it survives the replacement of the implementation.
  static std::uint32_t GetSubscriptionCount(const Value* value);

 protected:
  // First user came / last user went.
  virtual void DoSubscribe(Value* value) = 0;
  virtual void DoUnsubscribe(Value* value) = 0;

 private:
  TagSubscriberAbs& operator=(const TagSubscriberAbs&) = delete;

  std::uint8_t m_communicationCount = 0;
};

// Accepts everything, changes nothing: the implementation until the
// runtime mode installs its own.
class TagSubscriberNull : public TagSubscriberAbs {
 public:
  bool Subscribe(Value*) override { return true; }
  bool Unsubscribe(Value*) override { return true; }
  void Commit() override {}

 protected:
  void DoSubscribe(Value*) override {}
  void DoUnsubscribe(Value*) override {}
};
