// The driver library's view of comm.ini: one section "Communication<n>"
// per communication index (format in platform/comm/README.md).
#pragma once

#include "platform/comm/KQL/CommParameters.h"
#include "platform/comm/KQL/CreatorAbs.h"
#include "platform/comm/KQL/DateTimeCreatorRow.h"
#include "platform/comm/KQL/Exception.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace KQL {

class Plexbuild {
 public:
  // Reads the settings: the path of comm.ini, or a directory holding it.
  // A missing or unreadable file throws Exception.
  void Open(const std::string& path);
  // Each throws Exception for an index without a section.
  boost::shared_ptr<CreatorAbs> GetCreator(unsigned index);
  const ConfigFile::CommParameters& GetParameters(unsigned index) const;
  const DateTimeCreatorRow& GetDateTimeCreator(unsigned index) const;
  unsigned GetCommTypeID(unsigned index) const;

 private:
  struct Section {
    ConfigFile::CommParameters parameters;
    DateTimeCreatorRow dateTime;
    unsigned typeId = 0;
  };
  const Section& Find(unsigned index) const;

  std::string m_Path;
  bool m_Open = false;
  std::map<unsigned, Section> m_Sections;
};

}  // namespace KQL
