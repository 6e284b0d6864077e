#pragma once
// The communications of a loaded project: per communication index its
// driver creator and the manager's proxy (empty when not created).

#include "platform/comm/KQL/CreatorAbs.h"
#include "platform/comm/kq/CommunicationProxy.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ProjectAbs;

namespace KPN {
namespace DeSer {
class StringMap;
namespace Tag {

class PlexbuildAbs;

class CommunicationSet {
 public:
  CommunicationSet(ProjectAbs& project, PlexbuildAbs& plexbuild, std::uint8_t count);

  // Index 0xFF throws InvalidCommIndex, an index not below the count
  // std::out_of_range.
  const kq::CommunicationProxy& GetProxy(std::uint8_t index) const;
  void SetProxy(std::uint8_t index, const kq::CommunicationProxy& proxy);
  const boost::shared_ptr<KQL::CreatorAbs>& GetCreator(std::uint8_t index) const;
  void SetCreator(std::uint8_t index, const boost::shared_ptr<KQL::CreatorAbs>& creator);
  bool UsesNumericAddresses(std::uint8_t index) const;
  // Seconds; the communication's text, or 10 after a system message when
  // the text is no 16-bit number.
  std::uint16_t GetLifeTimeCycle(std::uint8_t index) const;

  std::uint8_t GetCount() const { return std::uint8_t(m_proxies.size()); }
  ProjectAbs& GetProject() const { return m_project; }
  PlexbuildAbs& GetPlexbuild() const { return m_plexbuild; }
  const std::vector<kq::CommunicationProxy>& GetProxies() const { return m_proxies; }

 private:
  std::size_t Check(std::uint8_t index) const;

  ProjectAbs& m_project;
  PlexbuildAbs& m_plexbuild;
  std::vector<boost::shared_ptr<KQL::CreatorAbs>> m_creators;
  std::vector<kq::CommunicationProxy> m_proxies;
};

// Creates every communication of the set in the communication manager.
class CommunicationCreator {
 public:
  explicit CommunicationCreator(CommunicationSet& set) : m_set(set) {}
  // True when no communication met a failure that stops the load.
  bool CreateAll();
  // Appends a status value to the project's list and offers it to the
  // proxy; true when accepted.
  bool RegisterStatusTag(const kq::CommunicationProxy& proxy);

 private:
  bool CreateOne(std::uint8_t index);

  CommunicationSet& m_set;
};

// "Communication <index>: <text>[: <detail>]" as one system message.
void ReportCommunicationError(std::uint8_t index, const std::string& text, const char* detail);

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
