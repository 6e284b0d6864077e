// The alarm service through which the rest of the system reaches alarms, in
// the runtime process (ServiceKDX) and in web processes (ServiceKVB). It
// implements the operations that are the same in both.
#pragma once

#include "alarm/AlarmContainer.h"
#include "alarm/UserLogAbs.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Alarm {

class AlarmTextService;
class ServiceBackend;
class WindowAbs;

class ServiceAbs {
 public:
  ServiceAbs(const boost::shared_ptr<ServiceBackend>& backend, const boost::shared_ptr<AlarmTextService>& texts);
  virtual ~ServiceAbs();

  virtual bool SetWindow(WindowAbs* window);
  virtual void ResetWindow(WindowAbs* window);
  // 0 appended, 1 not appended, 2 appended and the list was replaced.
  virtual int AppendEntry(const Alarm& entry) = 0;
  virtual std::uint32_t GetEntryCount() const;
  virtual AlarmContainer::iterator Begin();
  virtual AlarmContainer::const_iterator Begin() const;
  virtual AlarmContainer::iterator End();
  virtual AlarmContainer::const_iterator End() const;
  virtual bool AwaitsAcknowledge(const Alarm& entry) const;
  virtual void AcknowledgeAll(bool onlySelected) = 0;
  virtual void Acknowledge(const Alarm& entry) = 0;
  virtual int Refresh(int first, int second);
  virtual void UpdateIndicators() = 0;
  virtual const std::string& GetFilterText() const;
  virtual void SetFilter(bool active, const std::string& text);
  virtual bool IsFilterActive() const;
  virtual std::string GetText(const Alarm& entry) const;
  virtual void SaveWindowEntries(const std::string& path, char separator, std::uint32_t dateFilter,
                                 bool ignoreTextFilter, bool withSeverity);
  virtual void SaveHistory(bool systemOnly, const std::string& path, char separator, std::uint32_t dateFilter,
                           bool withSeverity);
  virtual void ClearAllHistory() = 0;
  virtual void Start() = 0;
  virtual bool ClearHistory(const std::vector<std::uint8_t>& numberMask) = 0;
  virtual bool LoadHistory(bool keepUnstored) = 0;
  virtual bool IsHistoryFull() const;
  virtual void GetKeptEntries(AlarmContainer& out) const;
  virtual void ClearSysHistory() = 0;
  // Called every second while the project uses the control/status
  // exchange; the alarm services keep no status bit there that needs it.
  virtual void ResetStatusBits() {}

  // The user action log that records appended entries and clearing events.
  void SetUserLog(const boost::shared_ptr<UserLogAbs>& log);
  const boost::shared_ptr<ServiceBackend>& GetBackend() const { return m_backend; }
  const boost::shared_ptr<AlarmTextService>& GetTextService() const { return m_texts; }

 protected:
  UserLogAbs& UserLog() const { return *m_userLog; }

 private:
  boost::shared_ptr<ServiceBackend> m_backend;
  boost::shared_ptr<AlarmTextService> m_texts;
  boost::shared_ptr<UserLogAbs> m_userLog;
};

}  // namespace Alarm
