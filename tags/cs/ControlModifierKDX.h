#pragma once
// The handshake engine of the runtime and daemon processes: screen change,
// error refresh, date/time read and write, data sync, touch lock, recipe
// load, string sync, the word-3 mirror and special function execution, in
// that order in every pass.

#include "tags/cs/ControlModifierAbs.h"
#include "tags/cs/DateTimeSyncer.h"
#include "tags/cs/OperationWithHandshake.h"

#include <boost/function.hpp>

#include <memory>
#include <vector>

namespace Tag {
namespace CS {

class Control;
class Status;
class HandshakeServicesAbs;

namespace detail {

class DateTimeWriteLoop;

class ControlModifierKDX : public ControlModifierAbs {
 public:
  ControlModifierKDX(const Control& control, Status& status, const std::unique_ptr<DateTimeAbs>* dateTime,
                     const kq::CommunicationProxy& proxy, HandshakeServicesAbs& services, DateTimeWriteLoop& loop);
  ~ControlModifierKDX() override;

  void OnTagChanged(DataModel::DataAbs* data) override;
  bool ReadDateTime() override { return m_dateTime.SyncRead(); }
  bool WriteDateTime() override { return m_dateTime.SyncWrite(); }
  // Status word 2 bits 6-7, sent at once; lets InvalidWordIndex out.
  void SetRecipeLoadedBySpecFunc(bool on) override;
  void Evaluate() override;
  void SetCommunication(const kq::CommunicationProxy& proxy) override;

 private:
  using Entry = std::unique_ptr<detail::OperationWithHandshake>;

  // An entry whose request word is missing does nothing.
  Entry MakeEntry(bool (Control::*request)() const, void (Status::*acknowledge)(bool),
                  detail::OperationWithHandshake::Operation operation);
  void Step(const boost::function<void()>& step);

  void ScreenChange(const detail::StatusBitResetter& resetter);
  void ErrorRefresh(const detail::StatusBitResetter& resetter);
  void DateTimeSyncRead(const detail::StatusBitResetter& resetter);
  void DateTimeSyncWrite(const detail::StatusBitResetter& resetter);
  void DataSync(const detail::StatusBitResetter& resetter);
  void StringSync(const detail::StatusBitResetter& resetter);
  void RecipeLoad(const detail::StatusBitResetter& resetter);
  void FuncExecute(const detail::StatusBitResetter& resetter);
  void FollowTouchLock();
  void MirrorWord3();
  // A completion that hands the resetter to the GUI thread.
  static boost::function<void(bool)> OnGuiThread(const detail::StatusBitResetter& resetter,
                                                 boost::function<void()> after = boost::function<void()>());
  kq::CommunicationProxy Proxy() const;

  const Control& m_control;
  Status& m_status;
  kq::CommunicationProxy m_proxy;
  DateTimeSyncer m_dateTime;
  HandshakeServicesAbs& m_services;
  DateTimeWriteLoop& m_loop;
  bool m_touchLocked = false;
  Entry m_screenChanger, m_errorRefresher, m_dateTimeSyncRead, m_dateTimeSyncWrite, m_dataSync, m_recipeLoad,
      m_stringSync, m_funcExecute;
};

// The web-visualisation process: only the touch lock follows the PLC.
class ControlModifierKVB : public ControlModifierAbs {
 public:
  ControlModifierKVB(const Control& control, HandshakeServicesAbs& services)
      : m_control(control), m_services(services) {}
  void OnTagChanged(DataModel::DataAbs* data) override;
  bool ReadDateTime() override { return false; }
  bool WriteDateTime() override { return false; }
  void SetRecipeLoadedBySpecFunc(bool) override {}
  void Evaluate() override {}
  void SetCommunication(const kq::CommunicationProxy&) override {}

 private:
  const Control& m_control;
  HandshakeServicesAbs& m_services;
  bool m_touchLocked = false;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
