// Base of the two switch commands (communication on / off). The executor
// sets the completion state once, after the switch has taken effect.
#pragma once

#include "platform/comm/kq/Core/Command/Abs.h"
#include "platform/comm/kq/Core/Command/Completion.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

namespace kq {
namespace Core {
namespace Command {

class SwitchAbs : public Abs {
 public:
  SwitchAbs(bool on, int argument) : m_On(on), m_Argument(argument), m_Completion(boost::make_shared<Completion>()) {}
  bool Accept(VisitorAbs& visitor) const override = 0;

  bool IsOn() const { return m_On; }
  int GetArgument() const { return m_Argument; }
  const boost::shared_ptr<Completion>& GetCompletion() const { return m_Completion; }
  // Lets a forwarder complete waiters through a state of its own.
  void SetCompletion(const boost::shared_ptr<Completion>& completion) const { m_Completion = completion; }
  void Complete(bool value) const {
    if (m_Completion) m_Completion->Set(value);
  }

 private:
  bool m_On;
  int m_Argument;
  mutable boost::shared_ptr<Completion> m_Completion;
};

class CommunicationOff : public SwitchAbs {
 public:
  explicit CommunicationOff(int argument = 0) : SwitchAbs(false, argument) {}
  bool Accept(VisitorAbs& visitor) const override { return visitor.Visit(*this); }
};

class CommunicationOn : public SwitchAbs {
 public:
  explicit CommunicationOn(int argument = 0) : SwitchAbs(true, argument) {}
  bool Accept(VisitorAbs& visitor) const override { return visitor.Visit(*this); }
};

}  // namespace Command
}  // namespace Core
}  // namespace kq
