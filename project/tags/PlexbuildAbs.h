#pragma once
// The driver library as the project load uses it: the communication
// settings file and, per communication index, its creator, parameters,
// date/time creator row and type id.

#include "platform/comm/KQL/Plexbuild.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace KPN {
namespace DeSer {
namespace Tag {

class PlexbuildAbs {
 public:
  virtual ~PlexbuildAbs() = default;
  // Throws KQL::Exception when the file cannot be used.
  virtual void Open(const std::string& path) = 0;
  virtual boost::shared_ptr<KQL::CreatorAbs> GetCreator(unsigned index) = 0;
  virtual const KQL::DateTimeCreatorRow& GetDateTimeCreator(unsigned index) = 0;
  virtual const KQL::ConfigFile::CommParameters& GetParameters(unsigned index) = 0;
  virtual unsigned GetCommTypeID(unsigned index) = 0;
};

// The runtime's and the tool's: forwards to a KQL::Plexbuild of its own.
class PlexbuildKQLWrapper : public PlexbuildAbs {
 public:
  void Open(const std::string& path) override { m_plexbuild.Open(path); }
  boost::shared_ptr<KQL::CreatorAbs> GetCreator(unsigned index) override { return m_plexbuild.GetCreator(index); }
  const KQL::DateTimeCreatorRow& GetDateTimeCreator(unsigned index) override {
    return m_plexbuild.GetDateTimeCreator(index);
  }
  const KQL::ConfigFile::CommParameters& GetParameters(unsigned index) override {
    return m_plexbuild.GetParameters(index);
  }
  unsigned GetCommTypeID(unsigned index) override { return m_plexbuild.GetCommTypeID(index); }

 private:
  KQL::Plexbuild m_plexbuild;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
